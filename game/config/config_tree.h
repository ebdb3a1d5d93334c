// Text configuration tree: a sectioned text file of typed key/value entries loaded into
// memory, read and updated by (handle, section, key), and written back in the same syntax.
// Owns the table of open trees.
#pragma once

#include <cstddef>
#include <cstdint>

constexpr int CFG_MAX_TREES = 5;
constexpr int CFG_LINE_SIZE = 128;  // a longer line is read as several lines

// Kinds of cfg_node.
constexpr int32_t CFG_ROOT = 0;
constexpr int32_t CFG_SECTION = 1;
constexpr int32_t CFG_STRING = 2;
constexpr int32_t CFG_TWO_STRINGS = 3;
constexpr int32_t CFG_HEX = 4;
constexpr int32_t CFG_DECIMAL = 5;
constexpr int32_t CFG_FLOAT = 6;

struct cfg_node
{
    cfg_node* first_child;   // root: first section; section: first entry
    cfg_node* next_sibling;  // in file order
    char* name;              // owned; null for the root
    int32_t kind;
    union
    {
        char* text;  // kinds 2 and 3, owned
        int32_t number;
        float real;
        uint64_t raw;
    } value;
    char* second_text;  // kind 3, owned
};

// Loads a file into a new tree; its handle 0..4, or -1 when five trees are open or the file
// cannot be opened. Freed handles are given out again, lowest first.
int cfg_load(const char* path);

// Frees a tree; -1, bad and already freed handles are ignored.
void cfg_free(int handle);

// Writes the tree to path (created or truncated); nothing for a bad handle or an unwritable
// path.
void cfg_save(int handle, const char* path);

// Copies a string entry into buffer (size bytes, cut and always terminated); the buffer is
// left unchanged when the entry is missing or of another kind.
void cfg_get_string(int handle, const char* section, const char* key, char* buffer, size_t size);
void cfg_get_two_strings(int handle, const char* section, const char* key, char* buffer1,
                         size_t size1, char* buffer2, size_t size2);

// Stores a decimal entry's value in out; 1 when the entry exists whatever its kind, else 0.
int cfg_get_number(int handle, const char* section, const char* key, int32_t* out);
// Stores a float entry's value in out; 1 when the entry exists whatever its kind, else 0.
int cfg_get_float(int handle, const char* section, const char* key, float* out);

// Number of entries of a section; 0 for a bad handle or a missing section.
int cfg_entry_count(int handle, const char* section);
// Key of the n-th entry; "" for a bad handle or a missing section; null past the last entry.
const char* cfg_entry_name(int handle, const char* section, int n);

// Create the section and the entry at the end of their chains when missing, then set the
// value and kind; texts are copied. A bad handle does nothing.
void cfg_put_string(int handle, const char* section, const char* key, const char* text);
void cfg_put_two_strings(int handle, const char* section, const char* key, const char* text1,
                         const char* text2);
void cfg_put_number(int handle, const char* section, const char* key, int32_t value,
                    int hexadecimal);

// Frees every open tree (start-up state, tests).
void config_tree_reset();
