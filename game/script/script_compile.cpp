// Script compiler: one pass over the text of the main file and its includes, keyword by
// keyword, appending code words and filling the tables that definitions name.
#include "game/script/script_compile.h"

#include <cstdarg>
#include <cstdio>
#include <cstring>

#include "Engine/src/archive.h"
#include "Engine/src/crc.h"
#include "Engine/src/fixed.h"
#include "Engine/src/strutil.h"
#include "Engine/src/sys/console.h"
#include "audio/sound_table.h"
#include "game/loop/settings.h"
#include "game/loop/startup.h"
#include "game/loop/utils.h"
#include "game/script/script_keywords.h"
#include "game/script/script_tables.h"

// Turns script text into a flat array of code words and fills the game's tables from its
// definitions. Each command reads a keyword and appends its opcode; commands with parameters
// append words after it, while definitions take the opcode back and store their data elsewhere.
// Blocks, conditions and includes call the command compiler again, and its true result ends the
// enclosing loop. All routines share one text position, one output position and one word buffer,
// so the order of reads is the grammar. Errors are counted and compiling goes on to find more;
// limits end the run.
int32_t script_words[MAX_SCRIPT_WORDS];
// The row at label_count is scratch space for the name being read and becomes a label once
// commit_label counts it. The extra row keeps that space available when the table is full.
char label_names[MAX_LABELS + 1][LABEL_NAME_SIZE];
int32_t label_values[MAX_LABELS + 1];
int32_t label_count = 0;
uint32_t script_text_crc = 0;
int16_t script_code_size = 0;
uint8_t script_version = 13;
int32_t script_warning_count = 0;
int32_t script_error_count = 0;

// Values of the version guess: the one script of version 15 layout that is really 14.
constexpr int32_t GUESS_V14_CODE_SIZE = 16208;
constexpr int32_t GUESS_V14_LABELS = 1794;

constexpr int GAMESTARTUP_OLD_VALUES = 26;
constexpr int GAMESTARTUP_NEW_VALUES = 30;
constexpr int32_t MAX_DECAL_LIMIT = 1024;
constexpr int LEVEL_NAME_LIMIT = 32;   // characters of a line that make a name too long
constexpr int QUOTE_LIMIT = 64;
constexpr int SOUND_NAME_KEPT = 12;
constexpr int MUSIC_NAME_KEPT = 12;

// Compile state.
static char* text = nullptr;
static int32_t text_pos = 0;
// An included file is loaded from here, behind everything read so far.
static int32_t text_used = 0;  // bytes of the buffer holding loaded text and terminators
static int16_t line_number = 1;
static int32_t total_lines = 0;
static int32_t pending_ifs = 0;  // wider than the original byte, so it cannot wrap
static int16_t brace_depth = 0;
static bool in_state = false;
static int32_t actor_start = 0;  // output position of the open actor's header, 0 for none
// Word 0 is kept for the end position, so 0 can stand for "no address" and "no open actor".
static int32_t out_pos = 1;
static int include_depth = 0;
static int command_nesting = 0;
static const char* main_file_name = "";
static char word[MAX_WORD_LEN + 1];

// What every compile pass starts from: no labels, output after the header word, no messages,
// reading from the first line at no nesting.
static void start_pass_state()
{
    // The version, the text checksum and the actor tables are not touched here; callers that need
    // them cleared do so themselves.
    label_count = 0;
    label_names[0][0] = 0;
    out_pos = 1;
    script_warning_count = 0;
    script_error_count = 0;
    line_number = 1;
    total_lines = 0;
    text_pos = 0;
    pending_ifs = 0;
    brace_depth = 0;
    in_state = false;
    actor_start = 0;
    include_depth = 0;
    command_nesting = 0;
}

void script_compile_reset()
{
    std::memset(script_words, 0, sizeof(script_words));
    start_pass_state();
    script_text_crc = 0;
    script_code_size = 0;
    script_version = 13;
    text = nullptr;
    text_used = 0;
    main_file_name = "";
}

__attribute__((format(printf, 1, 2))) static void report_error(const char* fmt, ...)
{
    va_list ap;
    va_start(ap, fmt);
    std::vprintf(fmt, ap);
    va_end(ap);
    script_error_count++;
}

__attribute__((format(printf, 1, 2))) static void report_warning(const char* fmt, ...)
{
    va_list ap;
    va_start(ap, fmt);
    std::vprintf(fmt, ap);
    va_end(ap);
    script_warning_count++;
}

// Limits the compiler cannot go on past: the line's error and the run's end at once.
[[noreturn]] static void fatal_limit(const char* what, int limit)
{
    fatal_error(EXIT_FAILURE_CODE, "  * ERROR!(L%hd) %s exceeds limit of %d.\nERROR in CON(%s)\n",
                line_number, what, limit, main_file_name);
}

static void emit(int32_t value)
{
    // fatal_limit does not return, so the store below stays within the array.
    if (out_pos >= MAX_SCRIPT_WORDS)
    {
        fatal_limit("Code size in words", MAX_SCRIPT_WORDS);
    }
    script_words[out_pos++] = value;
}

// Takes back the last word appended (a definition's opcode).
static void take_back()
{
    // Valid only while the opcode is still the last word appended, so callers use it before
    // emitting anything else.
    out_pos--;
    script_words[out_pos] = 0;
}

static bool is_word_char(char ch)
{
    unsigned char c = static_cast<unsigned char>(ch);
    // Braces, stars and slashes belong to words, so "{foo" is a single word that matches no
    // keyword; script_emit_keyword reports the missing space. Other characters, such as commas and
    // quotes, merely separate words.
    return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9') || c == '*' ||
           c == '-' || c == '.' || c == '/' || c == '_' || c == '{' || c == '}';
}

static bool is_alnum(char ch)
{
    unsigned char c = static_cast<unsigned char>(ch);
    return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9');
}

static bool is_digit(char c)
{
    return c >= '0' && c <= '9';
}

// Blanks end names and file names. Only a space is one: a tab separates words but is kept in
// label names, file names and text fields.
static bool is_blank(char c)
{
    return c == ' ';
}

static char to_upper(char c)
{
    return (c >= 'a' && c <= 'z') ? static_cast<char>(c - 'a' + 'A') : c;
}

static void next_line_number()
{
    line_number = static_cast<int16_t>(line_number + 1);
}

// Moves on one character, counting a line feed.
static void advance()
{
    if (text[text_pos] == '\n')
    {
        next_line_number();
    }
    text_pos++;
}

static void skip_separators()
{
    while (text[text_pos] != 0 && !is_word_char(text[text_pos]))
    {
        advance();
    }
}

static void skip_blanks()
{
    // A line feed is not a blank, so this stays on the current line and has none to count.
    while (is_blank(text[text_pos]))
    {
        text_pos++;
    }
}

// Up to the line feed (left for the next word read to count).
static void skip_line()
{
    while (text[text_pos] != 0 && text[text_pos] != '\n')
    {
        text_pos++;
    }
}

static void skip_to_blank()
{
    while (text[text_pos] != 0 && !is_blank(text[text_pos]) && text[text_pos] != '\r' &&
           text[text_pos] != '\n')
    {
        text_pos++;
    }
}

// Reads the next word into `word` (cut to MAX_WORD_LEN characters); false at the end.
static bool read_word()
{
    skip_separators();
    int n = 0;
    while (is_word_char(text[text_pos]))
    {
        if (n < MAX_WORD_LEN)
        {
            word[n++] = text[text_pos];
        }
        // Characters past the limit are consumed but not stored, so the next read starts at the
        // next word and not in the middle of this one.
        text_pos++;
    }
    word[n] = 0;
    return n > 0;
}

static int find_label(const char* name)
{
    for (int i = 0; i < label_count; i++)
    {
        // Letter case counts, and the first match wins: a state defined twice is reached under its
        // first address.
        if (std::strcmp(label_names[i], name) == 0)
        {
            return i;
        }
    }
    return -1;
}

static void commit_label(int32_t value)
{
    if (label_count >= MAX_LABELS)
    {
        fatal_limit("Number of labels", MAX_LABELS);
    }
    label_values[label_count] = value;
    label_count++;
    // Empties the new scratch row, so no old text stands under the next name.
    label_names[label_count][0] = 0;
}

// Leading digits after an optional minus sign, wrapping like 32-bit arithmetic.
static int32_t parse_number(const char* s)
{
    bool negative = s[0] == '-';
    // Unsigned, because signed overflow is undefined in C++: "4294967295" becomes -1. Reading
    // stops at the first other character, so "12ab" is 12 and a lone "-" is 0.
    uint32_t value = 0;
    for (const char* p = s + (negative ? 1 : 0); is_digit(*p); p++)
    {
        value = value * 10u + static_cast<uint32_t>(*p - '0');
    }
    int32_t v = static_cast<int32_t>(value);
    return negative ? wrap_neg(v) : v;
}

// The value of the next word; false at the end of the text or for an undefined word.
static bool read_value(int32_t* value)
{
    *value = 0;
    if (!read_word())
    {
        return false;
    }
    // Labels come before numbers, so a label whose name is all digits hides that number.
    int label = find_label(word);
    if (label >= 0)
    {
        *value = label_values[label];
        return true;
    }
    if (is_digit(word[0]) || word[0] == '-')
    {
        *value = parse_number(word);
        return true;
    }
    report_error("  * ERROR!(L%hd) Parameter '%s' is undefined.\n", line_number, word);
    return false;
}

void script_emit_value()
{
    int32_t value;
    // An undefined word appends nothing, which shortens the code, but the counted error makes the
    // whole compile fail.
    if (read_value(&value))
    {
        emit(value);
    }
}

// OR of the values up to the next keyword.
static int32_t read_flags()
{
    int32_t flags = 0;
    // Needs the peek to report the end of the text as something other than -1, or this loop would
    // not finish there.
    while (script_peek_keyword() < 0)
    {
        int32_t value;
        if (read_value(&value))
        {
            flags |= value;
        }
    }
    return flags;
}

int script_peek_keyword()
{
    // Peeking moves past separators and counts their lines but leaves the word itself unread, so a
    // second peek sees the same word.
    skip_separators();
    if (text[text_pos] == 0)
    {
        // Not negative, so loops that read values until the next keyword stop at the end of the
        // text.
        return 0;
    }
    char peeked[MAX_WORD_LEN + 1];
    int n = 0;
    for (int32_t p = text_pos; is_word_char(text[p]) && n < MAX_WORD_LEN; p++)
    {
        peeked[n++] = text[p];
    }
    peeked[n] = 0;
    // A word cut to fit the buffer could match a keyword by its beginning alone, so an overlong
    // one is ruled out first.
    if (is_word_char(text[text_pos + n]))
    {
        return -1;  // longer than any keyword
    }
    return script_keyword_index(peeked);
}

int script_emit_keyword()
{
    if (!read_word())
    {
        return -1;
    }
    int op = script_keyword_index(word);
    if (op >= 0)
    {
        // Appended before the kind of keyword is known; comments and definitions remove it again
        // with take_back.
        emit(op);
        return op;
    }
    // The word has already been consumed, so after any of these messages compiling resumes with
    // the word that follows.
    if (word[0] == '{' && word[1] != 0)
    {
        report_error("  * ERROR!(L%hd) Expecting a SPACE or CR between '{' and '%s'.\n", line_number,
                     word + 1);
    }
    else if (word[0] == '}' && word[1] != 0)
    {
        report_error("  * ERROR!(L%hd) Expecting a SPACE or CR between '}' and '%s'.\n", line_number,
                     word + 1);
    }
    else if (word[0] == '/' && word[1] == '/' && word[2] != 0)
    {
        report_error("  * ERROR!(L%hd) Expecting a SPACE between '//' and '%s'.\n", line_number,
                     word + 2);
    }
    else if (word[0] == '/' && word[1] == '*' && word[2] != 0)
    {
        report_error("  * ERROR!(L%hd) Expecting a SPACE between '/*' and '%s'.\n", line_number,
                     word + 2);
    }
    else if (word[0] == '*' && word[1] == '/' && word[2] != 0)
    {
        report_error("  * ERROR!(L%hd) Expecting a SPACE between '*/' and '%s'.\n", line_number,
                     word + 2);
    }
    else
    {
        report_error("  * ERROR!(L%hd) Expecting key word, but found '%s'.\n", line_number, word);
    }
    return -1;
}

void script_take_label_name()
{
    // Leading signs are dropped, so "_foo" is stored as "foo". This may run over line ends, which
    // advance counts.
    while (text[text_pos] != 0 && !is_alnum(text[text_pos]))
    {
        advance();
    }
    char* name = label_names[label_count];
    int n = 0;
    bool too_long = false;
    while (text[text_pos] != 0 && !is_blank(text[text_pos]) && text[text_pos] != '\r' &&
           text[text_pos] != '\n')
    {
        if (n < LABEL_NAME_SIZE - 1)
        {
            name[n++] = text[text_pos];
        }
        else
        {
            too_long = true;
        }
        text_pos++;
    }
    name[n] = 0;
    if (too_long)
    {
        report_error("  * ERROR!(L%hd) Label name exceeds character size limit of %d.\n", line_number,
                     LABEL_NAME_SIZE);
    }
}

int32_t* script_code_address(int32_t value)
{
    // Addresses are negated positions: -5 leads to word 5. Zero and positive values are refused,
    // which keeps word 0 out of reach, and so is anything past the array.
    if (value >= 0 || value <= -MAX_SCRIPT_WORDS)
    {
        return nullptr;
    }
    return &script_words[-value];
}

static bool in_code()
{
    return actor_start != 0 || in_state;
}

// Reads the scratch name of a definition; false (reported) when it is a keyword.
static bool take_definition_name()
{
    script_take_label_name();
    if (script_keyword_index(label_names[label_count]) >= 0)
    {
        report_error("  * ERROR!(L%hd) Symbol '%s' is a key word.\n", line_number,
                     label_names[label_count]);
        return false;
    }
    return true;
}

static void define_constant()
{
    if (!take_definition_name())
    {
        return;
    }
    // The value of a duplicate is still read, so that it is not mistaken for the next command; the
    // first definition stays in force.
    bool duplicate = find_label(label_names[label_count]) >= 0;
    if (duplicate)
    {
        report_warning("  * WARNING.(L%hd) Duplicate definition '%s' ignored.\n", line_number,
                       label_names[label_count]);
    }
    int32_t value;
    read_value(&value);
    if (!duplicate)
    {
        commit_label(value);
    }
}

// `action`, `move` and `ai` outside code: a label on the next word and a fixed number of data
// words; for `ai` the last word is the OR of every further value up to the next keyword.
static void define_data(const char* kind, int plain_words, bool flags_word)
{
    if (!take_definition_name())
    {
        return;
    }
    if (find_label(label_names[label_count]) >= 0)
    {
        report_warning("  * WARNING.(L%hd) Duplicate %s '%s' ignored.\n", line_number, kind,
                       label_names[label_count]);
    }
    else
    {
        // The label takes the address of the first data word, so it is committed before any are
        // appended. A duplicate still puts out its words, but no label leads to them.
        commit_label(-out_pos);
    }
    int32_t start = out_pos;
    int read = 0;
    for (; read < plain_words; read++)
    {
        if (script_peek_keyword() >= 0)
        {
            break;
        }
        script_emit_value();
    }
    // Missing values become 0, which keeps the block at a fixed size: an action with two values is
    // stored as those two and three zeros.
    while (out_pos < start + plain_words)
    {
        emit(0);
    }
    if (flags_word)
    {
        // Flags are read only after all the plain values were given; with fewer, a keyword has
        // already ended the definition.
        emit(read == plain_words ? read_flags() : 0);
    }
}

static void define_actor(bool user)
{
    if (in_state)
    {
        report_error(user ? "  * ERROR!(L%hd) Found 'useritem' within 'state'.\n"
                          : "  * ERROR!(L%hd) Found 'actor' within 'state'.\n",
                     line_number);
    }
    if (actor_start != 0)
    {
        report_error(user ? "  * ERROR!(L%hd) Found 'useritem' within 'actor'.\n"
                          : "  * ERROR!(L%hd) Found 'actor' within 'actor'.\n",
                     line_number);
    }
    // Each actor begins with a fresh brace count, so an imbalance in one is not charged to the
    // next.
    brace_depth = 0;
    actor_start = out_pos;
    int32_t kind = 0;
    if (user)
    {
        read_value(&kind);
    }
    int32_t picture;
    if (read_value(&picture))
    {
        if (picture < 0 || picture >= MAX_PICTURES)
        {
            report_error("  * ERROR!(L%hd) Picture number %d is out of range.\n", line_number, picture);
        }
        else
        {
            // Stored as a plain positive position, unlike the negated addresses that labels hold.
            actor_entry[picture] = actor_start;
            actor_kind[picture] = static_cast<uint8_t>(kind);
        }
    }
    int32_t header[4] = {0, 0, 0, 0};
    int read = 0;
    for (; read < 3; read++)
    {
        if (script_peek_keyword() >= 0)
        {
            break;
        }
        read_value(&header[read]);
    }
    // The fourth word joins all further values by OR. Four words are put out however many were
    // given, so the actor's code always begins four words after its entry.
    if (read == 3)
    {
        header[3] = read_flags();
    }
    for (int32_t h : header)
    {
        emit(h);
    }
    // An else in this actor must not pair with a condition that came before it.
    pending_ifs = 0;
}

// Field text to the end of the line, in upper case; a final carriage return is dropped.
static void read_short_name(char* dst, const char* too_long)
{
    skip_blanks();
    char name[SHORT_NAME_SIZE];
    int n = 0;
    bool over = false;
    while (text[text_pos] != 0 && text[text_pos] != '\n')
    {
        name[n++] = to_upper(text[text_pos]);
        text_pos++;
        // The 32nd character counts as too long, and a carriage return counts too, so on lines
        // ending in CR-LF a name may have 30 characters. A longer one is cut to 31.
        if (n >= LEVEL_NAME_LIMIT)
        {
            report_error(too_long, line_number);
            skip_line();
            n = LEVEL_NAME_LIMIT - 1;
            over = true;
            break;
        }
    }
    if (!over && n > 0 && name[n - 1] == '\r')
    {
        n--;
    }
    name[n] = 0;
    str_copy(dst, SHORT_NAME_SIZE, name);
}

// A time of five characters "mm?ss" in tics of 26 per second.
static int32_t read_time()
{
    int32_t d[5];
    for (int32_t& digit : d)
    {
        digit = 0;
        if (text[text_pos] != 0)
        {
            digit = text[text_pos] - '0';
            advance();
        }
    }
    // The third character is read but not used: "01:45" gives (60 + 40 + 5) x 26 = 2730 tics.
    // Characters missing at the end of the text count as 0.
    return (600 * d[0] + 60 * d[1] + 10 * d[3] + d[4]) * 26;
}

static bool index_in_range(const char* what, int32_t value, int32_t count)
{
    if (value >= 0 && value < count)
    {
        return true;
    }
    report_error("  * ERROR!(L%hd) %s number %d is out of range.\n", line_number, what, value);
    // Drops the rest of the line, so the fields of a refused definition are not read as commands.
    skip_line();
    return false;
}

static void define_level_name()
{
    int32_t volume;
    int32_t level;
    read_value(&volume);
    read_value(&level);
    if (!index_in_range("Volume", volume, MAX_VOLUMES) ||
        !index_in_range("Level", level, LEVELS_PER_VOLUME))
    {
        return;
    }
    // The tables are flat, with the levels of a volume side by side, which is why both numbers are
    // checked first: a level too high would land in the next volume.
    int index = volume * LEVELS_PER_VOLUME + level;
    skip_blanks();
    char* file = level_file_names[index];
    int n = 0;
    while (text[text_pos] != 0 && !is_blank(text[text_pos]) && text[text_pos] != '\n')
    {
        if (n >= LEVEL_FILE_NAME_SIZE - 1)
        {
            report_error("  * ERROR!(L%hd) Level file name exceeds character size limit of 128.\n",
                         line_number);
            // The excess is skipped up to the next blank so that the two times are still found in
            // their places.
            skip_to_blank();
            break;
        }
        file[n++] = text[text_pos];
        text_pos++;
    }
    file[n] = 0;
    skip_blanks();
    level_par_times[index] = read_time();
    skip_blanks();
    level_designer_times[index] = read_time();
    // Read last because a level name may contain blanks and runs to the end of the line.
    read_short_name(level_names[index], "  * ERROR!(L%hd) Level name exceeds character size limit of 32.\n");
}

static void define_quote()
{
    int32_t number;
    read_value(&number);
    if (number < 0 || number >= MAX_QUOTES)
    {
        report_error("  * ERROR!(L%hd) Quote amount exceeds limit of %d characters.\n", line_number,
                     MAX_QUOTES);
        skip_line();
        return;
    }
    skip_blanks();
    char* quote = quote_texts[number];
    int n = 0;
    while (text[text_pos] != 0 && text[text_pos] != '\n')
    {
        // Leaves room for the terminator, so 63 characters are kept and the rest of the line is
        // skipped.
        if (n >= QUOTE_LIMIT - 1)
        {
            report_error("  * ERROR!(L%hd) Quote exceeds character size limit of 64.\n", line_number);
            skip_line();
            break;
        }
        quote[n++] = text[text_pos];
        text_pos++;
    }
    quote[n] = 0;
}

static void define_sound()
{
    int32_t number;
    read_value(&number);
    if (number < 0 || number >= MAX_SOUNDS)
    {
        report_error("  * ERROR!(L%hd) Exceeded sound limit of %d.\n", line_number, MAX_SOUNDS);
        skip_line();
        return;
    }
    skip_blanks();
    sound_entry_t& entry = sound_table[number];
    int n = 0;
    while (text[text_pos] != 0 && !is_blank(text[text_pos]) && text[text_pos] != '\r' &&
           text[text_pos] != '\n')
    {
        // Twelve characters are kept; a thirteenth is an error, and the remainder is skipped so
        // that the five numbers are still read correctly.
        if (n >= SOUND_NAME_KEPT)
        {
            entry.file_name[n] = 0;
            std::printf("%s\n", entry.file_name);
            report_error("  * ERROR!(L%hd) Sound filename exceeded limit of 13 characters.\n",
                         line_number);
            skip_to_blank();
            break;
        }
        entry.file_name[n++] = text[text_pos];
        text_pos++;
    }
    entry.file_name[n] = 0;
    int32_t v[5];
    for (int32_t& value : v)
    {
        // A value that cannot be read is left at 0, so all five are defined before they are
        // narrowed into the entry.
        read_value(&value);
    }
    entry.pitch_start = static_cast<int16_t>(v[0]);
    entry.pitch_end = static_cast<int16_t>(v[1]);
    entry.priority = static_cast<uint8_t>(v[2]);
    entry.flags = static_cast<uint8_t>(v[3]);
    entry.volume = static_cast<int16_t>(v[4]);
}

static void define_music()
{
    int32_t volume;
    read_value(&volume);
    // Volume 0 means the special music and 1 to MAX_VOLUMES the ordinary volumes, stored one
    // lower, so MAX_VOLUMES itself is valid.
    bool valid = volume >= 0 && volume <= MAX_VOLUMES;
    if (!valid)
    {
        report_error("  * ERROR!(L%hd) Volume number %d is out of range.\n", line_number, volume);
    }
    int slots = volume == 0 ? MAX_SPECIAL_MUSIC : LEVELS_PER_VOLUME;
    int count = 0;
    while (script_peek_keyword() < 0)
    {
        // Names are consumed even when the volume is bad or its slots are full, so compiling
        // continues at the next keyword with one message instead of one for each name.
        read_word();
        if (!valid)
        {
            continue;
        }
        if (count >= slots)
        {
            report_error("  * ERROR!(L%hd) Music names exceed limit of %d.\n", line_number, slots);
            valid = false;
            continue;
        }
        if (std::strlen(word) > static_cast<size_t>(MUSIC_NAME_KEPT))
        {
            report_error("  * ERROR!(L%hd) Music name exceeds character size limit of %d.\n",
                         line_number, MUSIC_NAME_KEPT);
        }
        char* slot = volume == 0 ? special_music[count] : volume_music[volume - 1][count];
        str_copy(slot, MUSIC_NAME_SIZE, word);
        count++;
    }
}

static void define_game_startup()
{
    int32_t v[GAMESTARTUP_NEW_VALUES] = {};
    for (int i = 0; i < GAMESTARTUP_OLD_VALUES; i++)
    {
        read_value(&v[i]);
    }
    // A 27th value in place of a keyword marks the longer layout of 30 values. All of them are
    // read before any is assigned, because the added ones are not all at the end: gravity stands
    // eighth.
    bool full = script_peek_keyword() < 0;
    if (full)
    {
        script_version = 15;
        for (int i = GAMESTARTUP_OLD_VALUES; i < GAMESTARTUP_NEW_VALUES; i++)
        {
            read_value(&v[i]);
        }
    }
    int j = 0;
    game_settings.standard_visibility = v[j++];
    impact_damage = v[j++];
    max_player_health = v[j++];
    start_armour = v[j++];
    actor_respawn_time = v[j++];
    item_respawn_time = v[j++];
    running_speed = v[j++];
    // The shorter layout has no value for this, nor for max_ammo[11], the decal limit and the
    // tripwire mode, so each gets a fixed default and j does not advance.
    gravity = full ? v[j++] : 176;
    for (int32_t& radius : blast_radius)
    {
        radius = v[j++];
    }
    for (int weapon = 1; weapon <= 9; weapon++)
    {
        max_ammo[weapon] = v[j++];
    }
    max_ammo[11] = full ? v[j++] : 50;
    cameras_breakable = static_cast<uint8_t>(v[j++]);
    freeze_bounces = v[j++];
    freeze_hurts_owner = static_cast<uint8_t>(v[j++]);
    decal_limit = 64;
    tripwire_mode = 0;
    if (full)
    {
        int32_t limit = v[j++];
        // Clamped before the narrowing below, which could otherwise turn a large number negative.
        limit = limit > MAX_DECAL_LIMIT ? MAX_DECAL_LIMIT : (limit < 0 ? 0 : limit);
        decal_limit = static_cast<int16_t>(limit);
        tripwire_mode = static_cast<uint8_t>(v[j++]);
    }
}

static void define_beta_name()
{
    int n = 0;
    while (text[text_pos] != 0 && text[text_pos] != '\n')
    {
        if (n < BETA_NAME_SIZE - 1)
        {
            beta_name[n++] = text[text_pos];
        }
        text_pos++;
    }
    beta_name[n] = 0;
}

static void skip_block_comment()
{
    // Kept for the message, since by the time the end of the text is reached line_number has moved
    // on.
    int start_line = line_number;
    while (text[text_pos] != 0)
    {
        if (text[text_pos] == '*' && text[text_pos + 1] == '/')
        {
            text_pos += 2;
            return;
        }
        advance();
    }
    report_error("  * ERROR!(L%d) Found '/*' with no '*/'.\n", start_line);
}

static void include_file(int archives_only)
{
    char name[MAX_WORD_LEN + 1];
    read_word();
    str_copy(name, sizeof(name), word);
    // Stops a file that includes itself, directly or through others.
    if (include_depth >= MAX_INCLUDE_DEPTH)
    {
        report_error("  * ERROR!(L%hd) Include nesting exceeds limit of %d.\n", line_number,
                     MAX_INCLUDE_DEPTH);
        return;
    }
    int handle = open_game_file(name, archives_only);
    if (handle < 0)
    {
        report_error("  * ERROR!(ln%hd) Could not find '%s'.\n", line_number, name);
        std::printf("ERROR: could not open (%s)\n", name);
        game_exit("", EXIT_FAILURE_CODE);
    }
    std::printf("Including: '%s'.\n", name);
    int32_t length = file_length(handle);
    // Loaded behind the text already in use, because the including file is still needed after the
    // return. The space is not reused, so all files together must fit in the buffer.
    int32_t start = text_used;
    if (length < 0 || length > SCRIPT_TEXT_SIZE - 1 - start)
    {
        file_close(handle);
        fatal_limit("Script text in bytes", SCRIPT_TEXT_SIZE);
    }
    int32_t got = file_read(handle, text + start, length);
    file_close(handle);
    text[start + got] = 0;
    text_used = start + got + 1;
    // Continues from the previous checksum, so the result depends on the contents of all files and
    // on the order in which they are included.
    script_text_crc = crc32_update(text + start, got, script_text_crc);

    int32_t saved_pos = text_pos;
    int16_t saved_line = line_number;
    int32_t saved_ifs = pending_ifs;
    text_pos = start;
    line_number = 1;
    // An else in the included file cannot pair with a condition outside it. The brace depth and
    // the open actor or state are not saved and carry over in both directions.
    pending_ifs = 0;
    include_depth++;
    // Ends at the end of the included text, at a closing brace or after too many errors.
    while (!script_compile_command(archives_only))
    {
    }
    include_depth--;
    total_lines += line_number;
    text_pos = saved_pos;
    line_number = saved_line;
    pending_ifs = saved_ifs;
}

// A condition's parameters, its jump slot and its true branch (after any comments).
static void compile_condition(int op, int archives_only)
{
    if (op == KW_IFP)
    {
        // All values are joined by OR into one word, whatever their number, so this condition has
        // a fixed size too.
        emit(read_flags());
    }
    else
    {
        for (int i = 0; i < script_keyword_form(op).values; i++)
        {
            script_emit_value();
        }
    }
    // Filled in below with the negated position after the branch. With the opcode at 10, one value
    // at 11, this slot at 12 and a branch in 13 and 14, the slot receives -15; if an else follows,
    // that is where its opcode stands.
    int32_t slot = out_pos;
    emit(0);
    for (;;)
    {
        int next = script_peek_keyword();
        // A comment is compiled here on its own; otherwise it would be taken for the branch, and
        // the real one would run unconditionally.
        if ((next != KW_COMMENT && next != KW_BLOCK_COMMENT) || script_compile_command(archives_only))
        {
            break;
        }
    }
    script_compile_command(archives_only);  // the branch: its result is not passed on
    // Counted after the branch is compiled, so an else inside the branch does not use up this
    // condition.
    pending_ifs++;
    script_words[slot] = -out_pos;
}

static bool compile_keyword(int op, int archives_only)
{
    keyword_form_t form = script_keyword_form(op);
    if (form.kind == FORM_COMMAND)
    {
        for (int i = 0; i < form.values; i++)
        {
            script_emit_value();
        }
        return false;
    }
    if (form.kind == FORM_CONDITION || op == KW_IFP)
    {
        compile_condition(op, archives_only);
        return false;
    }
    switch (op)
    {
    case KW_DEFINE:
        take_back();
        define_constant();
        break;
    case KW_ACTION:
    case KW_AI:
    case KW_MOVE:
        // Inside an actor or state these words select something already defined, so the opcode
        // stays and the address follows. Outside they define it, and the opcode has to go.
        if (in_code())
        {
            script_emit_value();
            if (op == KW_MOVE)
            {
                // Puts out a word even when no flags are given, so the command always takes up the
                // same number of words.
                emit(read_flags());
            }
        }
        else
        {
            take_back();
            if (op == KW_ACTION)
            {
                define_data("action", 5, false);
            }
            else if (op == KW_MOVE)
            {
                define_data("move", 2, false);
            }
            else
            {
                define_data("ai", 2, true);
            }
        }
        break;
    case KW_STATE:
        if (in_code())
        {
            // The name is read into the scratch row and not committed, so the next name simply
            // overwrites it.
            script_take_label_name();
            const char* name = label_names[label_count];
            if (script_keyword_index(name) >= 0)
            {
                report_error("  * ERROR!(L%hd) Symbol '%s' is a key word.\n", line_number, name);
                break;
            }
            int label = find_label(name);
            if (label < 0)
            {
                report_error("  * ERROR!(L%hd) State '%s' not found.\n", line_number, name);
            }
            // A state has to be defined before it is used. For an unknown one a 0 holds the place,
            // and the error already counted makes the compile fail.
            emit(label >= 0 ? label_values[label] : 0);
        }
        else
        {
            take_back();
            script_take_label_name();
            // After take_back, out_pos is where the first word of the body will go, so the label
            // leads straight to it.
            commit_label(-out_pos);
            in_state = true;
        }
        break;
    case KW_ENDS:
        if (!in_state)
        {
            report_error("  * ERROR!(L%hd) Found 'ends' with no 'state'.\n", line_number);
        }
        if (brace_depth > 0)
        {
            report_error("  * ERROR!(L%hd) Found more '{' than '}' before 'ends'.\n", line_number);
        }
        if (brace_depth < 0)
        {
            report_error("  * ERROR!(L%hd) Found more '}' than '{' before 'ends'.\n", line_number);
        }
        // Closed even after an error, so one mistake does not make every later definition look
        // nested. The opcode stays in the code and marks the end of the state.
        in_state = false;
        break;
    case KW_ACTOR:
    case KW_USERACTOR:
        take_back();
        define_actor(op == KW_USERACTOR);
        break;
    case KW_ENDA:
        if (actor_start == 0)
        {
            report_error("  * ERROR!(L%hd) Found 'enda' without defining 'actor'.\n", line_number);
        }
        if (brace_depth > 0)
        {
            report_error("  * ERROR!(L%hd) Found more '{' than '}' before 'enda'.\n", line_number);
        }
        actor_start = 0;
        break;
    case KW_ELSE:
        if (pending_ifs > 0)
        {
            pending_ifs--;
            // Receives the negated position after the else branch. Continuing from an if whose
            // slot holds -15: the opcode is at 15, this slot at 16, the branch in 17 and 18, and
            // the slot becomes -19.
            int32_t slot = out_pos;
            emit(0);
            script_compile_command(archives_only);
            script_words[slot] = -out_pos;
        }
        else
        {
            report_error("  * ERROR!(L%hd) Found 'else' with no 'if'.\n", line_number);
            // Without its opcode, the command after a stray else is compiled as an ordinary one.
            take_back();
        }
        break;
    case KW_OPEN_BRACE:
        brace_depth = static_cast<int16_t>(brace_depth + 1);
        // Each nested block runs its own loop here, and the true result of a closing brace ends
        // the innermost one.
        while (!script_compile_command(archives_only))
        {
        }
        break;
    case KW_CLOSE_BRACE:
        brace_depth = static_cast<int16_t>(brace_depth - 1);
        if (brace_depth < 0)
        {
            report_error("  * ERROR!(L%hd) Found more '}' than '{'.\n", line_number);
        }
        return true;
    case KW_PALFROM:
    {
        int32_t start = out_pos;
        for (int i = 0; i < 4 && script_peek_keyword() < 0; i++)
        {
            script_emit_value();
        }
        // Filled up with zeros, so the opcode is followed by exactly four words however many
        // values were given.
        while (out_pos < start + 4)
        {
            emit(0);
        }
        break;
    }
    case KW_COMMENT:
        take_back();
        // Leaves the line feed unread, so the next word read counts the line.
        skip_line();
        break;
    case KW_BLOCK_COMMENT:
        take_back();
        skip_block_comment();
        break;
    case KW_INCLUDE:
        take_back();
        include_file(archives_only);
        break;
    case KW_DEFINELEVELNAME:
        take_back();
        define_level_name();
        break;
    case KW_DEFINEVOLUMENAME:
    case KW_DEFINESKILLNAME:
    {
        take_back();
        int32_t number;
        read_value(&number);
        // The keyword is compared first, so a bad number is reported once and under the right
        // name.
        if (op == KW_DEFINEVOLUMENAME && index_in_range("Volume", number, MAX_VOLUMES))
        {
            read_short_name(volume_names[number],
                            "  * ERROR!(L%hd) Volume name exceeds character size limit of 32.\n");
        }
        else if (op == KW_DEFINESKILLNAME && index_in_range("Skill", number, MAX_SKILLS))
        {
            read_short_name(skill_names[number],
                            "  * ERROR!(L%hd) Skill name exceeds character size limit of 32.\n");
        }
        break;
    }
    case KW_DEFINEQUOTE:
        take_back();
        define_quote();
        break;
    case KW_DEFINESOUND:
        take_back();
        define_sound();
        break;
    case KW_MUSIC:
        take_back();
        define_music();
        break;
    case KW_GAMESTARTUP:
        take_back();
        define_game_startup();
        break;
    case KW_BETANAME:
        take_back();
        define_beta_name();
        break;
    default:
        break;
    }
    return false;
}

bool script_compile_command(int archives_only)
{
    // True for too many errors or the end of the text, the same answer a closing brace gives, so
    // all open loops unwind. A single last character is not compiled.
    if (script_error_count > MAX_SCRIPT_ERRORS || text[text_pos] == 0 || text[text_pos + 1] == 0)
    {
        return true;
    }
    int op = script_emit_keyword();
    if (op < 0)
    {
        return false;
    }
    // Blocks and branches recurse; a bound keeps hostile nesting off the end of the stack.
    if (command_nesting >= MAX_COMMAND_NESTING)
    {
        fatal_limit("Nesting of commands", MAX_COMMAND_NESTING);
    }
    command_nesting++;
    bool done = compile_keyword(op, archives_only);
    command_nesting--;
    return done;
}

int script_compile_file(const char* file_name, char* text_buffer, int archives_only)
{
    // Cleared before the file is opened, so a missing file leaves no code of an earlier compile
    // behind. The actor tables are cleared only once the file has been read.
    std::memset(script_words, 0, sizeof(script_words));
    int handle = open_game_file(file_name, archives_only);
    if (handle < 0)
    {
        return -1;
    }
    main_file_name = file_name;
    text = text_buffer;
    std::printf("Compiling: '%s'.\n", file_name);
    int32_t length = file_length(handle);
    // One byte of the buffer is kept for the terminator.
    if (length < 0 || length > SCRIPT_TEXT_SIZE - 1)
    {
        file_close(handle);
        fatal_error(EXIT_FAILURE_CODE, "ERROR: CON(%s) exceeds limit of %d bytes.\n", file_name,
                    SCRIPT_TEXT_SIZE - 1);
    }
    int32_t got = file_read(handle, text, length);
    file_close(handle);
    // Taken before the last two bytes are cut, so it covers the file as it was read. It starts
    // from 0, and included files then add to it.
    script_text_crc = crc32_update(text, got, 0);
    // The last two bytes (normally the final CR-LF) are cut off; a shorter file is empty.
    text[got] = 0;
    text[got >= 2 ? got - 2 : 0] = 0;
    text_used = got + 1;

    std::memset(actor_entry, 0, sizeof(actor_entry));
    std::memset(actor_kind, 0, sizeof(actor_kind));
    start_pass_state();

    while (!script_compile_command(archives_only))
    {
    }
    // Warnings count here as well, although only errors stop the compile early.
    if (script_warning_count + script_error_count > MAX_SCRIPT_ERRORS)
    {
        std::printf("  * ERROR! Too many warnings or errors.\n");
    }
    // The header word holds the end of the code as a negated position, in the same form as label
    // addresses.
    script_words[0] = -out_pos;
    if (script_warning_count > 0 || script_error_count > 0)
    {
        std::printf("Found %d warning(s), %d error(s).\n", script_warning_count, script_error_count);
    }
    if (script_error_count > 0)
    {
        // Returns before script_code_size is set, so a failed compile leaves the earlier size
        // standing.
        return script_error_count;
    }
    total_lines += line_number;
    std::printf("Code Size:%d bytes(%d labels).\n", (out_pos - 1) * 4, label_count);
    script_code_size = static_cast<int16_t>(out_pos - 1);
    return 0;
}

// Single keys until y or n, echoed; the end of input is a refusal.
static int read_answer()
{
    for (;;)
    {
        int key = console_read_key();
        // The end of input becomes 'n', which ends the loop; other keys are ignored without an
        // echo.
        key = key < 0 ? 'n' : (key >= 'A' && key <= 'Z' ? key - 'A' + 'a' : key);
        if (key == 'y' || key == 'n')
        {
            std::printf("%c\n", key);
            return key;
        }
    }
}

static bool offer_archive_scripts(const char* data, const char* scripts)
{
    std::printf("\nYou are trying to use a %s *.GRP with %s\n"
                "external *.CON files. You may run in troubles by doing so and/or get\n"
                "Out Of Synch errors. You can safely delete those files so Qarvo will\n"
                "always use the GRP internal CON files.\n\n"
                "Reload normal GRP internal *.CON files? (Y/N) : ",
                data, scripts);
    return read_answer() == 'y';
}

void script_compile(const char* file_name, char* text_buffer, int archives_only)
{
    int errors = script_compile_file(file_name, text_buffer, archives_only);
    if (errors < 0)
    {
        fatal_error(EXIT_FAILURE_CODE, "ERROR: CON(%s) not found.\n", file_name);
    }
    if (errors > 0)
    {
        fatal_error(EXIT_FAILURE_CODE, "ERROR in CON(%s)\n", file_name);
    }
    // This layout normally means 15. The exact code size and label count together pick out the one
    // script that is numbered 14.
    if (script_code_size == GUESS_V14_CODE_SIZE && label_count == GUESS_V14_LABELS &&
        script_version == 15)
    {
        script_version = 14;
    }
    std::printf("Con version: Looks like v%d\n", script_version);

    // The archives' own scripts are not questioned again, so a second pass cannot loop.
    if (archives_only)
    {
        return;
    }
    uint32_t base = archive_crc32(0);
    // A checksum of 0 is read as no second archive. With one present no question is asked,
    // whatever the version.
    bool alone = archive_crc32(1) == 0;
    bool reload = false;
    // The question comes up only when the first archive is a known edition and the compiled script
    // looks like a version that does not belong to it.
    if (script_version != 13 && alone && (base == known_editions[0].crc || base == known_editions[1].crc))
    {
        reload = offer_archive_scripts("v1.3D", "v1.4 or v1.5");
    }
    else if (script_version != 15 && alone && base == known_editions[3].crc)
    {
        reload = offer_archive_scripts("v1.5 ZIRKEN", "v1.4 or v1.3");
    }
    else if (script_version != 14 && alone && base == known_editions[2].crc)
    {
        reload = offer_archive_scripts("v1.4 KORVANITE", "v1.3 or v1.5");
    }
    if (reload)
    {
        // Nothing the external script defined may survive into the archive's.
        script_tables_reset();
        sound_table_reset();
        game_settings.standard_visibility = 0;
        // Has to be put back by hand, since a start-up definition in the shorter layout leaves the
        // version as it is and a 15 from the external script would remain.
        script_version = 13;
        script_compile(file_name, text_buffer, 1);
    }
}
