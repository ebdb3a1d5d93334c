// Compiler of the .CON script language into 32-bit code words. Owns the code words, the label
// tables (alive only while compiling), the script's CRC, code size and version; fills the
// script tables, the sound table and the `gamestartup` settings as the script defines them.
#pragma once

#include <cstdint>

constexpr int MAX_SCRIPT_WORDS = 20460;
constexpr int MAX_LABELS = 2816;
constexpr int LABEL_NAME_SIZE = 64;
constexpr int SCRIPT_TEXT_SIZE = 294912;  // text buffer: the main file and every include
constexpr int MAX_SCRIPT_ERRORS = 12;     // compilation stops once more are counted
constexpr int MAX_WORD_LEN = 2047;
constexpr int MAX_INCLUDE_DEPTH = 32;
constexpr int MAX_COMMAND_NESTING = 512;

// Word 0 holds minus the number of words in use; code and data follow from word 1. A code
// address is the negated index of the word it names; 0 means none.
extern int32_t script_words[MAX_SCRIPT_WORDS];

// Labels of define, action, move, ai and state in definition order; the row at label_count
// is the scratch slot a name is read into before it is committed.
extern char label_names[MAX_LABELS + 1][LABEL_NAME_SIZE];
extern int32_t label_values[MAX_LABELS + 1];
extern int32_t label_count;

extern uint32_t script_text_crc;  // CRC-32 of the main file, then each include in order
extern int16_t script_code_size;  // code words in use without the header word
extern uint8_t script_version;    // 13, 14 or 15

// Counts of the last compilation.
extern int32_t script_warning_count;
extern int32_t script_error_count;

// Compiles the main file (text: a work buffer of SCRIPT_TEXT_SIZE bytes), prints the summary
// and version guess and may offer to recompile from the archives; a missing file or any error
// ends the program through the fatal exit (exit code 1).
void script_compile(const char* file_name, char* text, int archives_only);

// One compilation pass without the fatal ends: -1 when the main file is missing, else the
// number of errors (the code size line is printed only without errors).
int script_compile_file(const char* file_name, char* text, int archives_only);

// Compiles one command at the text position; true at the end of the text, after a `}` and
// once more than MAX_SCRIPT_ERRORS errors are counted.
bool script_compile_command(int archives_only);

// Reads a word and appends its opcode when it is a keyword (returned); else reports it, and
// returns -1 (also at the end of the text, without a report).
int script_emit_keyword();

// Reads a word and appends its value: the first label of that name, else a decimal number;
// an undefined word is reported and appends nothing.
void script_emit_value();

// The keyword index of the next word without consuming it; -1 for no keyword, 0 at the end.
int script_peek_keyword();

// Reads the next label name into the scratch slot label_names[label_count].
void script_take_label_name();

// The word a stored code address names, or null when the value names no word.
int32_t* script_code_address(int32_t value);

// Start-up state of the compiler's globals (tests).
void script_compile_reset();
