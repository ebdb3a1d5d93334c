// Text configuration tree: loading, typed reads and writes, saving.
#include "game/config/config_tree.h"

#include <cctype>
#include <cerrno>
#include <climits>
#include <cstdio>
#include <cstdlib>
#include <cstring>

#include "Engine/src/strutil.h"

// Parses a sectioned text file into a linked tree, answers typed lookups by handle, section and
// key, and writes the tree back as text. A load builds a root whose children are sections and
// whose grandchildren are entries; siblings stay in file order, which is also the order of saving.
// A handle is an index into this table, and a null slot is a free handle. Getters go through
// find_entry and setters through entry_for_put, while parser and setters alike change values with
// the set_ helpers, so that owned texts are released.
static cfg_node* trees[CFG_MAX_TREES];
// Equals the number of non-null slots in trees, so cfg_load, cfg_free and config_tree_reset must
// change both together.
static int open_count = 0;

// Returns a malloc'd copy that the caller must free, or null when out of memory. The n + 1 takes
// in the terminating zero.
static char* copy_text(const char* text)
{
    size_t n = std::strlen(text);
    char* out = static_cast<char*>(std::malloc(n + 1));
    if (out != nullptr)
    {
        std::memcpy(out, text, n + 1);
    }
    return out;
}

// Tells whether value.text is the live union member; for other kinds the same bytes hold a number
// and must not be freed.
static bool has_texts(const cfg_node* node)
{
    return node->kind == CFG_STRING || node->kind == CFG_TWO_STRINGS;
}

// Drops the entry's value texts; the slot is left holding zero.
static void free_value(cfg_node* node)
{
    // Must run while kind still describes the old value, so the setters call it before they assign
    // the new kind.
    if (has_texts(node))
    {
        std::free(node->value.text);
        std::free(node->second_text);
    }
    // Clearing the widest member wipes the whole union, so no stale pointer bytes remain under a
    // later number or float.
    node->value.raw = 0;
    node->second_text = nullptr;
}

// Frees a node, its later siblings and everything below them. Siblings are handled by the loop and
// only children by recursion, so the depth stays at root, section and entry however long a file
// is. A null chain is fine, which lets config_tree_reset pass empty slots.
static void free_chain(cfg_node* node)
{
    while (node != nullptr)
    {
        // Read before the node is freed, because the link lives inside it.
        cfg_node* next = node->next_sibling;
        free_chain(node->first_child);
        free_value(node);
        std::free(node->name);
        std::free(node);
        node = next;
    }
}

// Makes an unlinked node with its own copy of the name. calloc leaves the links, value and
// second_text zero, so the node can be freed or given a value at once. A null name is meant for
// the root; find_child compares the names of children and needs them non-null.
static cfg_node* new_node(const char* name, int32_t kind)
{
    cfg_node* node = static_cast<cfg_node*>(std::calloc(1, sizeof(cfg_node)));
    if (node == nullptr)
    {
        return nullptr;
    }
    node->kind = kind;
    if (name != nullptr)
    {
        node->name = copy_text(name);
        if (node->name == nullptr)
        {
            std::free(node);
            return nullptr;
        }
    }
    return node;
}

// Linear search by exact, case-sensitive name; the first match wins. The parent must not be null.
static cfg_node* find_child(cfg_node* parent, const char* name)
{
    for (cfg_node* n = parent->first_child; n != nullptr; n = n->next_sibling)
    {
        if (std::strcmp(n->name, name) == 0)
        {
            return n;
        }
    }
    return nullptr;
}

// The named child, appended at the end of the chain when missing; null when out of memory.
static cfg_node* find_or_add_child(cfg_node* parent, const char* name, int32_t kind)
{
    // An existing child keeps its kind here, so the kind argument matters only for a new node.
    cfg_node* found = find_child(parent, name);
    if (found != nullptr)
    {
        return found;
    }
    cfg_node* node = new_node(name, kind);
    if (node == nullptr)
    {
        return nullptr;
    }
    // Walking the address of each link lets an empty chain and a filled one be extended by the
    // same assignment, without a special case for first_child.
    cfg_node** link = &parent->first_child;
    while (*link != nullptr)
    {
        link = &(*link)->next_sibling;
    }
    *link = node;
    return node;
}

// Null stands for a handle out of range as well as for a free slot, so callers need one test for
// both.
static cfg_node* tree_of(int handle)
{
    if (handle < 0 || handle >= CFG_MAX_TREES)
    {
        return nullptr;
    }
    return trees[handle];
}

// Looks an entry up without creating anything; a bad handle, a missing section and a missing key
// all give null.
static cfg_node* find_entry(int handle, const char* section, const char* key)
{
    cfg_node* root = tree_of(handle);
    if (root == nullptr)
    {
        return nullptr;
    }
    cfg_node* sec = find_child(root, section);
    return sec != nullptr ? find_child(sec, key) : nullptr;
}

// Includes the line ends, so the newline that fgets keeps never becomes part of a token.
static bool is_blank(char c)
{
    return c == ' ' || c == '\t' || c == '\r' || c == '\n' || c == '\v' || c == '\f';
}

// Splits a line into at most max tokens (pointers into line, which is cut in place).
static int split_tokens(char* line, char** tokens, int max)
{
    int count = 0;
    char* p = line;
    while (*p != 0 && count < max)
    {
        while (is_blank(*p))
        {
            p++;
        }
        if (*p == 0)
        {
            break;
        }
        tokens[count++] = p;
        while (*p != 0 && !is_blank(*p))
        {
            p++;
        }
        if (*p != 0)
        {
            *p++ = 0;
        }
    }
    return count;
}

// A token closes a quoted value when it ends with a double quote that is not the opening
// one (a lone quote token only opens).
static bool closes_quote(const char* token, bool opening)
{
    size_t n = std::strlen(token);
    return n > 0 && token[n - 1] == '"' && !(opening && n == 1);
}

// Gathers tokens from first on, joined by single spaces, until one closes the quote (or
// the line ends); out gets the text between the first two quotes. Returns the next token.
static int gather_quoted(char** tokens, int count, int first, char* out, size_t out_size)
{
    char joined[CFG_LINE_SIZE * 2];
    joined[0] = 0;
    int i = first;
    for (; i < count; i++)
    {
        if (i > first)
        {
            std::strncat(joined, " ", sizeof(joined) - std::strlen(joined) - 1);
        }
        std::strncat(joined, tokens[i], sizeof(joined) - std::strlen(joined) - 1);
        if (closes_quote(tokens[i], i == first))
        {
            i++;
            break;
        }
    }
    const char* start = joined + 1;  // joined[0] is the opening quote
    const char* end = std::strchr(start, '"');
    size_t n = end != nullptr ? static_cast<size_t>(end - start) : std::strlen(start);
    if (n >= out_size)
    {
        n = out_size - 1;
    }
    std::memcpy(out, start, n);
    out[n] = 0;
    return i;
}

// Clamps to the 32-bit range instead of wrapping: 99999999999 becomes 2147483647. strtoll itself
// stops at the 64-bit limits, so longer digit strings clamp too.
static int32_t parse_decimal(const char* text)
{
    errno = 0;
    long long v = std::strtoll(text, nullptr, 10);
    if (v > INT32_MAX)
    {
        return INT32_MAX;
    }
    if (v < INT32_MIN)
    {
        return INT32_MIN;
    }
    return static_cast<int32_t>(v);
}

// Unsigned 32 bits, so that the saved form of a negative value reads back the same.
static int32_t parse_hex(const char* text)
{
    unsigned long long v = std::strtoull(text, nullptr, 16);
    return static_cast<int32_t>(static_cast<uint32_t>(v > UINT32_MAX ? UINT32_MAX : v));
}

// Also turns a text entry into a number: free_value releases the old texts before kind is
// overwritten.
static void set_number(cfg_node* entry, int32_t kind, int32_t value)
{
    free_value(entry);
    entry->kind = kind;
    entry->value.number = value;
}

static void set_float(cfg_node* entry, float value)
{
    free_value(entry);
    entry->kind = CFG_FLOAT;
    entry->value.real = value;
}

// Sets one or two texts; on an allocation failure the entry is left empty of its value.
static void set_texts(cfg_node* entry, const char* text1, const char* text2)
{
    // Both copies are made before the old value is released, so a caller may pass the entry's own
    // current text.
    char* a = copy_text(text1);
    char* b = text2 != nullptr ? copy_text(text2) : nullptr;
    free_value(entry);
    // A half-finished pair is dropped too. The entry then reads as decimal 0, a kind that owns no
    // memory.
    if (a == nullptr || (text2 != nullptr && b == nullptr))
    {
        std::free(a);
        std::free(b);
        entry->kind = CFG_DECIMAL;
        return;
    }
    entry->kind = text2 != nullptr ? CFG_TWO_STRINGS : CFG_STRING;
    entry->value.text = a;
    entry->second_text = b;
}

// Turns one line into an entry of the section, cutting the line in place. Tokens are split at
// blanks, so the equals sign must stand alone: "Key = 5" is accepted, "Key=5" is a single token
// and is ignored. Tokens after a complete number are not looked at.
static void parse_entry(cfg_node* section, char* line)
{
    char* tokens[CFG_LINE_SIZE];
    int count = split_tokens(line, tokens, CFG_LINE_SIZE);
    if (count < 3 || std::strcmp(tokens[1], "=") != 0)
    {
        return;
    }
    const char* v = tokens[2];
    size_t len = std::strlen(v);
    int32_t kind;
    // Tested before the float suffix, because a hex value such as 0xff also ends with f.
    if (v[0] == '0' && v[1] == 'x')
    {
        kind = CFG_HEX;
    }
    else if (v[0] == '"')
    {
        // A quoted value is text even when it ends with f.
        kind = CFG_STRING;
    }
    else if (v[len - 1] == 'f')
    {
        kind = CFG_FLOAT;
    }
    else if (std::isdigit(static_cast<unsigned char>(v[0])) ||
             (v[0] == '-' && std::isdigit(static_cast<unsigned char>(v[1]))))
    {
        kind = CFG_DECIMAL;
    }
    else if (v[0] == '~')
    {
        kind = CFG_DECIMAL;
    }
    else
    {
        return;
    }
    // Created only once the value has been recognised, so an unreadable line neither adds an entry
    // nor disturbs an earlier one. A repeated key reuses its entry: the last value wins, at the
    // first one's place. The decimal kind is a placeholder that owns nothing until a setter runs.
    cfg_node* entry = find_or_add_child(section, tokens[0], CFG_DECIMAL);
    if (entry == nullptr)
    {
        return;
    }
    switch (kind)
    {
    case CFG_HEX:
        set_number(entry, CFG_HEX, parse_hex(v));
        break;
    case CFG_FLOAT:
        set_float(entry, std::strtof(v, nullptr));
        break;
    case CFG_DECIMAL:
        // A leading ~ is stored as -1, and is therefore saved as -1 rather than as ~.
        set_number(entry, CFG_DECIMAL, v[0] == '~' ? -1 : parse_decimal(v));
        break;
    default:
    {
        char first[CFG_LINE_SIZE * 2];
        char second[CFG_LINE_SIZE * 2];
        // For Jump = "A" "/" the value starts at token 2; the first call yields A and returns 3,
        // and token 3 opens a second quote, so the entry becomes a pair. An empty "" as second
        // value still makes a pair. Runs of blanks inside quotes shrink to one space, because the
        // text is rebuilt from tokens.
        int next = gather_quoted(tokens, count, 2, first, sizeof(first));
        if (next < count && tokens[next][0] == '"')
        {
            gather_quoted(tokens, count, next, second, sizeof(second));
            set_texts(entry, first, second);
        }
        else
        {
            set_texts(entry, first, nullptr);
        }
        break;
    }
    }
}

// Makes all handles invalid at once; the loop takes the slots by reference so that it can null
// them.
void config_tree_reset()
{
    for (cfg_node*& tree : trees)
    {
        free_chain(tree);
        tree = nullptr;
    }
    open_count = 0;
}

// Finds a free slot first, then opens and parses the file. The tree enters the table only after
// the whole file has been read, so the failure returns leave trees and open_count unchanged.
int cfg_load(const char* path)
{
    if (open_count >= CFG_MAX_TREES)
    {
        return -1;
    }
    int handle = 0;
    while (handle < CFG_MAX_TREES && trees[handle] != nullptr)
    {
        handle++;
    }
    if (handle == CFG_MAX_TREES)
    {
        return -1;
    }
    FILE* f = std::fopen(path, "r");
    if (f == nullptr)
    {
        return -1;
    }
    cfg_node* root = new_node(nullptr, CFG_ROOT);
    if (root == nullptr)
    {
        std::fclose(f);
        return -1;
    }
    // Stays null until the first section header, so entries above it are skipped.
    cfg_node* section = nullptr;
    char line[CFG_LINE_SIZE];
    while (std::fgets(line, sizeof(line), f) != nullptr)
    {
        // Comment lines are not kept in the tree, so a later save does not write them.
        if (line[0] == ';')
        {
            continue;
        }
        if (line[0] == '[')
        {
            // Cuts at the last bracket of the line, so a section name may itself contain one:
            // [a]b] names the section a]b.
            char* close = std::strrchr(line + 1, ']');
            if (close != nullptr)
            {
                *close = 0;
            }
            else
            {
                // A header without a closing bracket opens the section with the empty name.
                line[1] = 0;
            }
            // A header that appears again continues the earlier section instead of adding a second
            // one. If memory runs out, section becomes null and entries are skipped until the next
            // header.
            section = find_or_add_child(root, line + 1, CFG_SECTION);
            continue;
        }
        // An entry must start with a letter in the first column; indented lines, blank lines and
        // keys starting with a digit are passed over.
        if (section != nullptr && std::isalpha(static_cast<unsigned char>(line[0])))
        {
            parse_entry(section, line);
        }
    }
    std::fclose(f);
    trees[handle] = root;
    open_count++;
    return handle;
}

// Entry names obtained from cfg_entry_name point into the tree and are dead after this call.
void cfg_free(int handle)
{
    cfg_node* root = tree_of(handle);
    if (root == nullptr)
    {
        return;
    }
    free_chain(root);
    trees[handle] = nullptr;
    open_count--;
}

// Writes the syntax that parse_entry reads, with blanks around the equals sign because the parser
// needs them. Saving does not free the tree or change it.
void cfg_save(int handle, const char* path)
{
    cfg_node* root = tree_of(handle);
    if (root == nullptr)
    {
        return;
    }
    FILE* f = std::fopen(path, "w");
    if (f == nullptr)
    {
        return;
    }
    for (cfg_node* sec = root->first_child; sec != nullptr; sec = sec->next_sibling)
    {
        std::fprintf(f, "\n[%s]\n", sec->name);
        for (cfg_node* e = sec->first_child; e != nullptr; e = e->next_sibling)
        {
            switch (e->kind)
            {
            case CFG_STRING:
                std::fprintf(f, "%s = \"%s\"\n", e->name, e->value.text);
                break;
            case CFG_TWO_STRINGS:
                std::fprintf(f, "%s = \"%s\" \"%s\"\n", e->name, e->value.text, e->second_text);
                break;
            case CFG_HEX:
                // Printed as unsigned: -1 is written as 0xFFFFFFFF, which parse_hex turns back
                // into -1.
                std::fprintf(f, "%s = 0x%X\n", e->name, static_cast<uint32_t>(e->value.number));
                break;
            case CFG_DECIMAL:
                std::fprintf(f, "%s = %d\n", e->name, e->value.number);
                break;
            case CFG_FLOAT:
                // The second f in the format is a literal suffix: 1.5 is written as 1.500000f, and
                // that f makes the parser take it as a float again.
                std::fprintf(f, "%s = %ff\n", e->name, static_cast<double>(e->value.real));
                break;
            default:
                break;
            }
        }
    }
    std::fclose(f);
}

// The kind must match exactly; a pair is not returned here, so callers can preset the buffer with
// a default.
void cfg_get_string(int handle, const char* section, const char* key, char* buffer, size_t size)
{
    cfg_node* e = find_entry(handle, section, key);
    if (e != nullptr && e->kind == CFG_STRING)
    {
        str_copy(buffer, size, e->value.text);
    }
}

// Either both buffers are written or neither is; a single string leaves both unchanged.
void cfg_get_two_strings(int handle, const char* section, const char* key, char* buffer1,
                         size_t size1, char* buffer2, size_t size2)
{
    cfg_node* e = find_entry(handle, section, key);
    if (e != nullptr && e->kind == CFG_TWO_STRINGS)
    {
        str_copy(buffer1, size1, e->value.text);
        str_copy(buffer2, size2, e->second_text);
    }
}

// A result of 1 does not mean that out was written: a hex, float or text entry gives 1 and leaves
// out alone. Presetting out with the default covers that case.
int cfg_get_number(int handle, const char* section, const char* key, int32_t* out)
{
    cfg_node* e = find_entry(handle, section, key);
    if (e == nullptr)
    {
        return 0;
    }
    if (e->kind == CFG_DECIMAL)
    {
        *out = e->value.number;
    }
    return 1;
}

// As with cfg_get_number, the result reports existence only; a decimal entry such as 1 is not
// converted to a float.
int cfg_get_float(int handle, const char* section, const char* key, float* out)
{
    cfg_node* e = find_entry(handle, section, key);
    if (e == nullptr)
    {
        return 0;
    }
    if (e->kind == CFG_FLOAT)
    {
        *out = e->value.real;
    }
    return 1;
}

int cfg_entry_count(int handle, const char* section)
{
    cfg_node* root = tree_of(handle);
    cfg_node* sec = root != nullptr ? find_child(root, section) : nullptr;
    int count = 0;
    cfg_node* e = sec != nullptr ? sec->first_child : nullptr;
    for (; e != nullptr; e = e->next_sibling)
    {
        count++;
    }
    return count;
}

// Walks the chain from the start for the n-th entry, so listing a section takes quadratic time.
// The pointer belongs to the tree and must not be freed by the caller.
const char* cfg_entry_name(int handle, const char* section, int n)
{
    cfg_node* root = tree_of(handle);
    cfg_node* sec = root != nullptr ? find_child(root, section) : nullptr;
    if (sec == nullptr)
    {
        return "";
    }
    cfg_node* e = sec->first_child;
    for (int i = 0; e != nullptr && i < n; i++)
    {
        e = e->next_sibling;
    }
    // A negative n skips the loop with e on the first entry, so it needs its own test to give
    // null.
    return n >= 0 && e != nullptr ? e->name : nullptr;
}

// Creates what is missing on the way down. A new entry is decimal 0 until the calling setter fills
// it; null means a bad handle or no memory.
static cfg_node* entry_for_put(int handle, const char* section, const char* key)
{
    cfg_node* root = tree_of(handle);
    if (root == nullptr)
    {
        return nullptr;
    }
    cfg_node* sec = find_or_add_child(root, section, CFG_SECTION);
    return sec != nullptr ? find_or_add_child(sec, key, CFG_DECIMAL) : nullptr;
}

void cfg_put_string(int handle, const char* section, const char* key, const char* text)
{
    cfg_node* e = entry_for_put(handle, section, key);
    if (e != nullptr)
    {
        set_texts(e, text, nullptr);
    }
}

void cfg_put_two_strings(int handle, const char* section, const char* key, const char* text1,
                         const char* text2)
{
    cfg_node* e = entry_for_put(handle, section, key);
    if (e != nullptr)
    {
        set_texts(e, text1, text2);
    }
}

// The hexadecimal flag sets the stored kind as well as the saved form: a value put as hex is no
// longer delivered by cfg_get_number, which stores decimal entries only.
void cfg_put_number(int handle, const char* section, const char* key, int32_t value,
                    int hexadecimal)
{
    cfg_node* e = entry_for_put(handle, section, key);
    if (e != nullptr)
    {
        set_number(e, hexadecimal != 0 ? CFG_HEX : CFG_DECIMAL, value);
    }
}
