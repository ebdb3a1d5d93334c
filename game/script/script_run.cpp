// Script interpreter: the per-tic entry, the walk over the code words with its checks, and
// the keywords that touch only the actor's own sprite and record.
#include "game/script/script_run.h"

#include <array>
#include <cstdio>

#include "Engine/src/fixed.h"
#include "Engine/src/tables.h"
#include "Engine/src/world.h"
#include "audio/sound_table.h"
#include "game/loop/settings.h"
#include "game/script/motion.h"
#include "game/script/script_compile.h"
#include "game/script/script_context.h"
#include "game/script/script_keywords.h"
#include "game/script/script_run_local.h"
#include "game/script/script_seams.h"
#include "game/script/script_tables.h"
#include "game/sim/actors.h"
#include "game/sim/movement.h"

// Runs the code of one scripted sprite for one tic. The entry sets the context and limits, places
// script_ip behind the actor's header and calls script_exec_command until it returns true. Each
// opcode is looked up in run_table and runs a command, asks a condition that branches, or goes to
// run_flow. Blocks, states and branches recurse into the same walk, so all levels share script_ip,
// kill_flag and the counters, and a set kill_flag ends them one after another. Afterwards the
// entry removes the sprite or applies its movement and counts down its sleep.
int32_t script_ip = 0;
// Any value but KILL_NONE ends the walk at the next command. Only KILL_REMOVE makes
// actor_run_script release the sprite through its removal step.
uint8_t kill_flag = KILL_NONE;
int16_t script_other_player = -1;

// Words of script_words in use (the header word included), taken at each sprite's start.
static int32_t words_used = 1;
// Goes up by one for each command started, however many parameter words it has, and stops code
// that jumps in a circle.
static int32_t words_run = 0;
static int32_t nesting = 0;

constexpr int32_t ACTOR_HEADER_WORDS = 4;  // strength, action, move, move flags
constexpr int32_t ACTION_WORDS = 5;        // first frame, count, view kind, step, tics per frame
constexpr int32_t AI_WORDS = 3;            // action, move, move flags
constexpr int32_t NO_ACTION_VALUE = 2048;  // `action` keeps it as no action

// Standable objects that fall asleep like actors.
constexpr int16_t STANDABLE_SLEEPERS[] = {675, 904, 1026, 1062, 1227, 1228, 1229, 1232, 1238,
                                          1240, 2566};

// ---- Checks shared by the keywords ----

void script_bad_word(const char* what)
{
    // Keeps the first outcome: later errors on the way out are not printed, and a pending
    // KILL_REMOVE is not weakened to a stop.
    if (kill_flag != KILL_NONE)
    {
        return;
    }
    std::printf("Script of sprite %d (picture %d) stopped at code word %d: %s.\n", cur_sprite,
                cur_sprite_rec->tile, script_ip, what);
    // The sprite stays, and its next run starts again from the actor's entry.
    kill_flag = KILL_STOP_TIC;
}

bool script_valid_sprite(int32_t sprite)
{
    return sprite >= 0 && sprite < SPRITE_LIMIT;
}

bool script_valid_sector(int32_t sector)
{
    return sector >= 0 && sector < sector_count;
}

bool script_valid_player(int32_t player)
{
    return player >= 0 && player < MAX_PLAYERS;
}

bool script_check_picture(int32_t picture)
{
    if (picture >= 0 && picture < MAX_PICTURES)
    {
        return true;
    }
    script_bad_word("picture number out of range");
    return false;
}

bool script_check_sound(int32_t sound)
{
    if (sound >= 0 && sound < MAX_SOUNDS)
    {
        return true;
    }
    script_bad_word("sound number out of range");
    return false;
}

player_rec& script_player()
{
    return players[cur_player];
}

// Returns -1 when the record holds no usable sprite number, so callers must test for a negative
// result before indexing sprites.
int16_t script_player_sprite()
{
    int16_t i = players[cur_player].body_sprite;
    return script_valid_sprite(i) ? i : -1;
}

void script_play_sound(int32_t sound, int16_t sprite)
{
    if (script_seams.sound_play_sprite != nullptr)
    {
        script_seams.sound_play_sprite(static_cast<int16_t>(sound), sprite);
    }
}

bool script_sound_playing(int32_t sound)
{
    // Without the hook no sound counts as playing.
    return script_seams.sound_instance_count != nullptr &&
           script_seams.sound_instance_count(static_cast<int16_t>(sound)) > 0;
}

// The count words from the data a stored address names, or null when they are not all code
// words in use.
static const int32_t* data_at(int32_t address, int32_t count)
{
    // Addresses are negative, with 0 for none. Testing the lower bound first keeps the negation
    // below from overflowing on the smallest integer.
    if (address >= 0 || address <= -MAX_SCRIPT_WORDS)
    {
        return nullptr;
    }
    int32_t index = -address;
    // For address -120 and a count of 3 the words are 120 to 122, so at least 123 words must be in
    // use.
    return index + count <= words_used ? &script_words[index] : nullptr;
}

// The word index a code address names; a bad word when it leaves the code.
static bool code_index(int32_t address, int32_t* index)
{
    // On failure the index is left unset and kill_flag is set, so the caller must return without
    // using it.
    if (data_at(address, 1) == nullptr)
    {
        script_bad_word("a code address leaves the code");
        return false;
    }
    *index = -address;
    return true;
}

static bool nest_in()
{
    // Bounds the C++ recursion as well, since each script level is a nested call. A true result
    // must be matched by one nest_out; a false one must not.
    if (nesting >= SCRIPT_NESTING_LIMIT)
    {
        script_bad_word("blocks, branches and states nested too deep");
        return false;
    }
    nesting++;
    return true;
}

static void nest_out()
{
    nesting--;
}

// Runs commands until one ends the sequence, one level deeper.
static void run_sequence()
{
    // The refused level has already set kill_flag, so the loops outside it end at their next
    // command.
    if (!nest_in())
    {
        return;
    }
    while (!script_exec_command())
    {
    }
    nest_out();
}

// ---- The actor's own sprite and record ----

static sprite_rec& me()
{
    return *cur_sprite_rec;
}

static actor_rec& my_actor()
{
    return actors[cur_sprite];
}

static void random_angle_on_flag(int32_t flags)
{
    if (flags & MOVE_RANDOM_ANGLE)
    {
        me().angle = static_cast<int16_t>(engine_random() & 2047);
    }
}

// Restarts the counter and the frame even when the same action is set again, so a script that
// repeats it each tic holds the animation at its start.
static void kw_action(const int32_t* p)
{
    cur_state[STATE_ACTION_COUNT] = 0;
    cur_state[STATE_FRAME] = 0;
    cur_state[STATE_ACTION] = p[0] == NO_ACTION_VALUE ? 0 : p[0];
}

static void kw_ai(const int32_t* p)
{
    // Checked before anything is written, so a bad address leaves the actor's ai, action and move
    // as they were.
    const int32_t* ai = data_at(p[0], AI_WORDS);
    if (ai == nullptr)
    {
        script_bad_word("ai address leaves the code");
        return;
    }
    // The address itself is kept, because ifai compares against it.
    cur_state[STATE_AI] = p[0];
    cur_state[STATE_ACTION] = ai[0];
    cur_state[STATE_MOVE] = ai[1];
    // The sprite's hitag carries the move flags while a script drives it; the move keyword stores
    // its flags there too.
    me().hitag = static_cast<int16_t>(ai[2]);
    cur_state[STATE_ACTION_COUNT] = 0;
    cur_state[STATE_COUNT] = 0;
    random_angle_on_flag(ai[2]);
}

static void kw_move(const int32_t* p)
{
    cur_state[STATE_COUNT] = 0;
    cur_state[STATE_MOVE] = p[0];
    me().hitag = static_cast<int16_t>(p[1]);
    random_angle_on_flag(p[1]);
}

static void kw_strength(const int32_t* p)
{
    me().aux = static_cast<int16_t>(p[0]);
}

static void kw_addstrength(const int32_t* p)
{
    me().aux = static_cast<int16_t>(me().aux + p[0]);
}

static void kw_count(const int32_t* p)
{
    cur_state[STATE_COUNT] = p[0];
}

static void kw_resetcount(const int32_t*)
{
    cur_state[STATE_COUNT] = 0;
}

static void kw_resetactioncount(const int32_t*)
{
    cur_state[STATE_ACTION_COUNT] = 0;
}

static void kw_cstat(const int32_t* p)
{
    me().cstat = static_cast<int16_t>(p[0]);
}

static void kw_cstator(const int32_t* p)
{
    // Adds bits to those already set, where cstat replaces the whole word.
    me().cstat = static_cast<int16_t>(me().cstat | p[0]);
}

static void kw_clipdist(const int32_t* p)
{
    me().clipdist = static_cast<uint8_t>(p[0]);
}

static void kw_sizeat(const int32_t* p)
{
    me().scale_x = static_cast<uint8_t>(p[0]);
    me().scale_y = static_cast<uint8_t>(p[1]);
}

static void kw_spritepal(const int32_t* p)
{
    // Saves the old palette for getlastpal. A player's sprite is left out because getlastpal takes
    // its colour from the player's record.
    if (me().tile != PICTURE_PLAYER)
    {
        my_actor().saved_angle = me().palette;
    }
    me().palette = static_cast<uint8_t>(p[0]);
}

static void kw_cactor(const int32_t* p)
{
    if (script_check_picture(p[0]))
    {
        me().tile = static_cast<int16_t>(p[0]);
    }
}

static void kw_sleeptime(const int32_t* p)
{
    my_actor().sleep_timer = static_cast<int16_t>(p[0]);
}

static void kw_killit(const int32_t*)
{
    kill_flag = KILL_REMOVE;
}

static void kw_nullop(const int32_t*)
{
}

static void kw_debug(const int32_t* p)
{
    std::printf("%d\n", p[0]);
}

static bool kw_ifrnd(const int32_t* p)
{
    // A larger parameter makes success likelier: 128 lowers the threshold to 127 and 255 lowers it
    // to 0.
    return (engine_random() >> 8) >= 255 - p[0];
}

static bool kw_ifai(const int32_t* p)
{
    return cur_state[STATE_AI] == p[0];
}

static bool kw_ifaction(const int32_t* p)
{
    return cur_state[STATE_ACTION] == p[0];
}

static bool kw_ifactioncount(const int32_t* p)
{
    return cur_state[STATE_ACTION_COUNT] >= p[0];
}

static bool kw_ifmove(const int32_t* p)
{
    return cur_state[STATE_MOVE] == p[0];
}

static bool kw_ifcount(const int32_t* p)
{
    return cur_state[STATE_COUNT] >= p[0];
}

static bool kw_ifactor(const int32_t* p)
{
    return me().tile == p[0];
}

static bool kw_ifstrength(const int32_t* p)
{
    return me().aux <= p[0];
}

// ifwasweapon and ifspawnedby ask the same field.
static bool kw_ifhitpicture(const int32_t* p)
{
    return my_actor().hit_picture == p[0];
}

static bool kw_ifdead(const int32_t*)
{
    // A player is dead at 0, the level at which addphealth stops, while any other sprite with 0
    // left still counts as alive.
    return me().tile == PICTURE_PLAYER ? me().aux < 1 : me().aux < 0;
}

static bool kw_ifactornotstayput(const int32_t*)
{
    return my_actor().stay_sector == -1;
}

static bool kw_ifspritepal(const int32_t* p)
{
    return me().palette == p[0];
}

static bool kw_ifgapzl(const int32_t* p)
{
    int64_t gap = static_cast<int64_t>(my_actor().floor_z) - my_actor().ceiling_z;
    // The gap is cut down to units of 256 before the comparison: 8192 becomes 32, which passes for
    // 33 and fails for 32. The 64-bit difference cannot overflow.
    return (gap >> 8) < p[0];
}

static bool kw_iffloordistl(const int32_t* p)
{
    int64_t d = static_cast<int64_t>(my_actor().floor_z) - me().z;
    // Here the parameter is scaled up and the limit counts, so for 10 a distance of 2560 passes
    // and 2561 does not.
    return d <= static_cast<int64_t>(p[0]) * 256;
}

static bool kw_ifceilingdistl(const int32_t* p)
{
    int64_t d = static_cast<int64_t>(me().z) - my_actor().ceiling_z;
    return d <= static_cast<int64_t>(p[0]) * 256;
}

// ---- The opcode table ----

enum run_kind_t : uint8_t
{
    RUN_NOT_CODE = 0,  // definitions, which never stand in code
    RUN_COMMAND,
    RUN_CONDITION,
    RUN_FLOW,          // handled by the walker itself
};

struct run_entry_t
{
    uint8_t kind;
    uint8_t words;  // words after the opcode: parameters, and a jump slot
    script_command_fn command;
    script_condition_fn condition;
};

constexpr run_entry_t command(uint8_t params, script_command_fn f)
{
    return run_entry_t{RUN_COMMAND, params, f, nullptr};
}

// Counts the jump slot as one more word: ifrnd with one parameter occupies two words after its
// opcode.
constexpr run_entry_t condition(uint8_t params, script_condition_fn f)
{
    return run_entry_t{RUN_CONDITION, static_cast<uint8_t>(params + 1), nullptr, f};
}

constexpr run_entry_t flow(uint8_t words)
{
    return run_entry_t{RUN_FLOW, words, nullptr, nullptr};
}

constexpr std::array<run_entry_t, KEYWORD_COUNT> build_run_table()
{
    // Zeroed first, so an opcode not assigned below stays RUN_NOT_CODE, and a sprite whose code
    // reaches it is removed.
    std::array<run_entry_t, KEYWORD_COUNT> t{};
    t[KW_ADDAMMO] = command(2, kw_addammo);
    t[KW_IFRND] = condition(1, kw_ifrnd);
    t[KW_ENDA] = flow(0);
    t[KW_IFCANSEE] = condition(0, kw_ifcansee);
    t[KW_IFHITWEAPON] = condition(0, kw_ifhitweapon);
    t[KW_ACTION] = command(1, kw_action);
    // Two words, the distance and the jump slot. It is a flow entry and not a condition because
    // its sleep rule has to run after the branch.
    t[KW_IFPDISTL] = flow(2);
    t[KW_IFPDISTG] = flow(2);
    t[KW_ELSE] = flow(1);
    t[KW_STRENGTH] = command(1, kw_strength);
    t[KW_BREAK] = flow(0);
    t[KW_SHOOT] = command(1, kw_shoot);
    t[KW_PALFROM] = command(4, kw_palfrom);
    t[KW_SOUND] = command(1, kw_sound);
    t[KW_FALL] = command(0, kw_fall);
    t[KW_STATE] = flow(1);
    t[KW_ENDS] = flow(0);
    t[KW_IFAI] = condition(1, kw_ifai);
    t[KW_KILLIT] = command(0, kw_killit);
    t[KW_ADDWEAPON] = command(2, kw_addweapon);
    t[KW_AI] = command(1, kw_ai);
    t[KW_ADDPHEALTH] = command(1, kw_addphealth);
    t[KW_IFDEAD] = condition(0, kw_ifdead);
    t[KW_IFSQUISHED] = condition(0, kw_ifsquished);
    t[KW_SIZETO] = command(2, kw_sizeto);
    t[KW_OPEN_BRACE] = flow(0);
    t[KW_CLOSE_BRACE] = flow(0);
    t[KW_SPAWN] = command(1, kw_spawn);
    t[KW_MOVE] = command(2, kw_move);
    t[KW_IFWASWEAPON] = condition(1, kw_ifhitpicture);
    t[KW_IFACTION] = condition(1, kw_ifaction);
    t[KW_IFACTIONCOUNT] = condition(1, kw_ifactioncount);
    t[KW_RESETACTIONCOUNT] = command(0, kw_resetactioncount);
    t[KW_DEBRIS] = command(2, kw_debris);
    t[KW_PSTOMP] = command(0, kw_pstomp);
    t[KW_CSTAT] = command(1, kw_cstat);
    t[KW_IFMOVE] = condition(1, kw_ifmove);
    t[KW_RESETPLAYER] = command(0, kw_resetplayer);
    t[KW_IFONWATER] = condition(0, kw_ifonwater);
    t[KW_IFINWATER] = condition(0, kw_ifinwater);
    t[KW_IFCANSHOOTTARGET] = condition(0, kw_ifcanshoottarget);
    t[KW_IFCOUNT] = condition(1, kw_ifcount);
    t[KW_RESETCOUNT] = command(0, kw_resetcount);
    t[KW_ADDINVENTORY] = command(2, kw_addinventory);
    t[KW_IFACTORNOTSTAYPUT] = condition(0, kw_ifactornotstayput);
    t[KW_HITRADIUS] = command(5, kw_hitradius);
    t[KW_IFP] = condition(1, kw_ifp);
    t[KW_COUNT] = command(1, kw_count);
    t[KW_IFACTOR] = condition(1, kw_ifactor);
    t[KW_IFSTRENGTH] = condition(1, kw_ifstrength);
    t[KW_GUTS] = command(2, kw_guts);
    t[KW_IFSPAWNEDBY] = condition(1, kw_ifhitpicture);
    t[KW_WACKPLAYER] = command(0, kw_wackplayer);
    t[KW_IFGAPZL] = condition(1, kw_ifgapzl);
    t[KW_IFHITSPACE] = condition(0, kw_ifhitspace);
    t[KW_IFOUTSIDE] = condition(0, kw_ifoutside);
    t[KW_IFMULTIPLAYER] = condition(0, kw_ifmultiplayer);
    t[KW_OPERATE] = command(0, kw_operate);
    t[KW_IFINSPACE] = condition(0, kw_ifinspace);
    t[KW_DEBUG] = command(1, kw_debug);
    t[KW_ENDOFGAME] = command(1, kw_endofgame);
    t[KW_IFBULLETNEAR] = condition(0, kw_ifbulletnear);
    t[KW_IFRESPAWN] = condition(0, kw_ifrespawn);
    t[KW_IFFLOORDISTL] = condition(1, kw_iffloordistl);
    t[KW_IFCEILINGDISTL] = condition(1, kw_ifceilingdistl);
    t[KW_SPRITEPAL] = command(1, kw_spritepal);
    t[KW_IFPINVENTORY] = condition(2, kw_ifpinventory);
    t[KW_CACTOR] = command(1, kw_cactor);
    t[KW_IFPHEALTHL] = condition(1, kw_ifphealthl);
    t[KW_QUOTE] = command(1, kw_quote);
    t[KW_IFINOUTERSPACE] = condition(0, kw_ifinouterspace);
    t[KW_IFNOTMOVING] = condition(0, kw_ifnotmoving);
    t[KW_RESPAWNHITAG] = command(0, kw_respawnhitag);
    t[KW_TIP] = command(0, kw_tip);
    t[KW_IFSPRITEPAL] = condition(1, kw_ifspritepal);
    t[KW_MONEY] = command(1, kw_money);
    t[KW_SOUNDONCE] = command(1, kw_soundonce);
    t[KW_ADDKILLS] = command(1, kw_addkills);
    t[KW_STOPSOUND] = command(1, kw_stopsound);
    t[KW_IFAWAYFROMWALL] = condition(0, kw_ifawayfromwall);
    t[KW_IFCANSEETARGET] = condition(0, kw_ifcanseetarget);
    t[KW_GLOBALSOUND] = command(1, kw_globalsound);
    t[KW_LOTSOFGLASS] = command(1, kw_lotsofglass);
    t[KW_IFGOTWEAPONCE] = condition(1, kw_ifgotweaponce);
    t[KW_GETLASTPAL] = command(0, kw_getlastpal);
    t[KW_PKICK] = command(0, kw_pkick);
    t[KW_MIKESND] = command(0, kw_mikesnd);
    t[KW_SIZEAT] = command(2, kw_sizeat);
    t[KW_ADDSTRENGTH] = command(1, kw_addstrength);
    t[KW_CSTATOR] = command(1, kw_cstator);
    t[KW_MAIL] = command(1, kw_mail);
    t[KW_PAPER] = command(1, kw_paper);
    t[KW_TOSSWEAPON] = command(0, kw_tossweapon);
    t[KW_SLEEPTIME] = command(1, kw_sleeptime);
    t[KW_NULLOP] = command(0, kw_nullop);
    t[KW_IFNOSOUNDS] = condition(0, kw_ifnosounds);
    t[KW_CLIPDIST] = command(1, kw_clipdist);
    t[KW_IFANGDIFFL] = condition(1, kw_ifangdiffl);
    return t;
}

constexpr std::array<run_entry_t, KEYWORD_COUNT> run_table = build_run_table();

// Every keyword but the 14 definitions runs.
constexpr int32_t count_not_code()
{
    int32_t n = 0;
    for (const run_entry_t& e : run_table)
    {
        n += e.kind == RUN_NOT_CODE ? 1 : 0;
    }
    return n;
}
// Fails the build when a keyword is added without an entry above, or when a definition is given
// one.
static_assert(count_not_code() == 14);

// ---- The walk ----

// The keywords the walker runs itself: sequences, jumps, states, and the two distance
// conditions whose sleep rule follows their branch.
static bool run_flow(int32_t op, const int32_t* p)
{
    int32_t target;
    switch (op)
    {
    // script_ip stays on the word on purpose. A break inside a branch or block ends that level,
    // the loop outside then meets the same word and ends too, and so on up to the enclosing state
    // or the actor itself.
    case KW_ENDA:
    case KW_ENDS:
    case KW_BREAK:
        return true;
    case KW_OPEN_BRACE:
        // Steps over the brace, or the block would open itself again without end.
        script_ip++;
        run_sequence();
        return false;
    case KW_CLOSE_BRACE:
        // Moving past the brace limits its effect to one level: the surrounding sequence goes on
        // with the word behind it.
        script_ip++;
        return true;
    case KW_ELSE:
        // The walk comes here only after the true side of a condition has run, so the false side
        // is jumped over. For a false condition script_branch enters behind the else by itself.
        if (code_index(p[0], &target))
        {
            script_ip = target;
        }
        return false;
    case KW_STATE:
    {
        if (!code_index(p[0], &target))
        {
            return false;
        }
        // The word after the opcode and its address: a state called at 200 returns to 202. Being a
        // local variable, it gives each nested call its own return place.
        int32_t back = script_ip + 2;
        script_ip = target;
        run_sequence();
        // Needed because ends, and a break inside the state, leave script_ip on their own word
        // there.
        script_ip = back;
        return false;
    }
    default:  // KW_IFPDISTL, KW_IFPDISTG
    {
        // Onto the distance word, since script_branch expects the jump slot right after script_ip.
        script_ip++;
        script_branch(op == KW_IFPDISTL ? cur_dist < p[0] : cur_dist > p[0]);
        actor_rec& a = my_actor();
        // Comes after the branch, so a nonzero sleeptime set there is kept and only a timer of 0
        // is started. A sprite whose script never asks for the distance does not start its timer
        // here.
        if (cur_dist > SCRIPT_SLEEP_DISTANCE && a.sleep_timer == 0)
        {
            a.sleep_timer = SCRIPT_SLEEP_TIME;
        }
        return false;
    }
    }
}

// Runs the command at script_ip, together with the blocks or branches it opens. True tells the
// caller to end its sequence, false that script_ip stands on the next word to run.
bool script_exec_command()
{
    // Tested ahead of everything else; this is how a stop set deep inside a state reaches every
    // level above it.
    if (kill_flag != KILL_NONE)
    {
        return true;
    }
    if (++words_run > SCRIPT_WORD_LIMIT)
    {
        script_bad_word("more words run than one tic allows");
        return true;
    }
    // Word 0 holds the size and is no code, so the lowest valid position is 1.
    if (script_ip < 1 || script_ip >= words_used)
    {
        script_bad_word("the code runs outside the code words");
        return true;
    }
    int32_t op = script_words[script_ip];
    if (op < 0 || op >= KEYWORD_COUNT || run_table[static_cast<size_t>(op)].kind == RUN_NOT_CODE)
    {
        std::printf("Script of sprite %d (picture %d) removed at code word %d: %d is no command.\n",
                    cur_sprite, cur_sprite_rec->tile, script_ip, op);
        kill_flag = KILL_REMOVE;
        // False is enough here, because the next call sees kill_flag and returns true.
        return false;
    }
    const run_entry_t& e = run_table[static_cast<size_t>(op)];
    // The last word of the keyword must be in use: an opcode at 100 with 2 words needs more than
    // 102 words. After this the handlers can read their parameters without checks of their own.
    if (script_ip + e.words >= words_used)
    {
        script_bad_word("a keyword's words run past the end of the code");
        return true;
    }
    const int32_t* p = &script_words[script_ip + 1];
    switch (e.kind)
    {
    case RUN_COMMAND:
        // Moved before the call, so an error reported inside a command shows the position behind
        // it: for addammo at 50 the message names word 53.
        script_ip += e.words + 1;
        e.command(p);
        return false;
    case RUN_CONDITION:
        // script_branch takes the word after script_ip as the jump slot. For ifrnd at 50, with 2
        // words, script_ip becomes 51 and the slot is 52; a condition without parameters stays on
        // 50 and has its slot at 51.
        script_ip += e.words - 1;  // onto the last parameter (or stays on the opcode)
        script_branch(e.condition(p));
        return false;
    default:
        return run_flow(op, p);
    }
}

// The caller must have script_ip on the word just before the jump slot. On return it stands where
// the surrounding sequence goes on.
void script_branch(bool condition)
{
    // The condition itself may have reported a bad word, and then neither side is run.
    if (kill_flag != KILL_NONE)
    {
        return;
    }
    int32_t slot = script_ip + 1;
    if (script_ip < 1 || slot >= words_used)
    {
        script_bad_word("a condition's jump slot lies outside the code words");
        return;
    }
    if (condition)
    {
        script_ip = slot + 1;
    }
    else
    {
        int32_t target;
        if (!code_index(script_words[slot], &target))
        {
            return;
        }
        script_ip = target;
        // Without an else there is nothing to run for a false condition, and the walk simply goes
        // on at the target.
        if (script_words[target] != KW_ELSE)
        {
            return;
        }
        if (target + 1 >= words_used)
        {
            script_bad_word("an else's jump slot lies outside the code words");
            return;
        }
        // Past the else and its own jump slot, onto the first word of the false side.
        script_ip = target + 2;
    }
    // Runs exactly one command, which may be a whole block or another condition. Its result can be
    // dropped: after a break script_ip still stands on that word, so the surrounding loop meets it
    // again and ends.
    if (nest_in())
    {
        script_exec_command();
        nest_out();
    }
}

// ---- One tic of a scripted sprite ----

static void step_action_frame(sprite_rec& s, actor_rec& a)
{
    if (a.state[STATE_ACTION] == 0)
    {
        return;
    }
    // A stored address that names no action counts as none.
    const int32_t* action = data_at(a.state[STATE_ACTION], ACTION_WORDS);
    if (action == nullptr)
    {
        return;
    }
    // The sprite's lotag counts the time spent on the current frame.
    s.lotag = static_cast<int16_t>(s.lotag + tic_speed_factor());
    // Strictly greater: with 12 tics per frame and 4 added per call, the counter goes 4, 8, 12 and
    // the frame changes on the fourth call, at 16.
    if (action[4] < s.lotag)
    {
        a.state[STATE_ACTION_COUNT] = wrap_add(a.state[STATE_ACTION_COUNT], 1);
        a.state[STATE_FRAME] = wrap_add(a.state[STATE_FRAME], action[3]);
        s.lotag = 0;
    }
    int64_t frame = a.state[STATE_FRAME];
    int64_t span = static_cast<int64_t>(action[1]) * action[3];
    // Sizes are compared without sign because the step may be negative: 4 frames with step -1 run
    // 0, -1, -2, -3 and return to 0 at -4. The 64-bit values keep the product and the negation
    // from overflowing.
    if ((frame < 0 ? -frame : frame) >= (span < 0 ? -span : span))
    {
        a.state[STATE_FRAME] = 0;
    }
}

static bool counts_down_to_sleep(int16_t i)
{
    const sprite_rec& s = sprites[i];
    if (s.status == STATUS_ACTORS)
    {
        if (sprite_is_enemy(i))
        {
            // Enemies wider than 60 do not count down, nor do dead ones while monsters respawn.
            return s.scale_x <= 60 && !(game_settings.respawn_monsters != 0 && s.aux < 1);
        }
        // While items respawn, an item with this bit set stays awake, so its script keeps running.
        return !(game_settings.respawn_items != 0 && (s.cstat & 0x8000) != 0);
    }
    if (s.status == STATUS_STANDABLES)
    {
        for (int16_t picture : STANDABLE_SLEEPERS)
        {
            if (s.tile == picture)
            {
                return true;
            }
        }
    }
    return false;
}

static int32_t code_words_in_use()
{
    // The header word holds minus the size, so -5000 means 5000 words. Zero or a positive value
    // gives 1, which makes the entry check refuse every actor, and the upper bound keeps the walk
    // inside the array.
    int32_t n = script_words[0] < 0 ? -script_words[0] : 0;
    return n < 1 ? 1 : (n > MAX_SCRIPT_WORDS ? MAX_SCRIPT_WORDS : n);
}

void actor_run_script(int16_t sprite, int16_t player, int32_t distance)
{
    if (!script_valid_sprite(sprite))
    {
        return;
    }
    if (!script_valid_player(player))
    {
        std::printf("Script of sprite %d not run: player %d out of range.\n", sprite, player);
        return;
    }
    set_script_context(sprite, player, distance);
    sprite_rec& s = sprites[sprite];
    actor_rec& a = actors[sprite];
    // The picture range is tested first because the number then indexes actor_entry.
    if (s.tile < 0 || s.tile >= MAX_PICTURES || actor_entry[s.tile] == NO_ACTOR_ENTRY)
    {
        return;
    }

    // These must start afresh for each sprite; a flag left by the previous one would end this walk
    // at its first command.
    kill_flag = KILL_NONE;
    words_used = code_words_in_use();
    words_run = 0;
    nesting = 0;
    int32_t entry = actor_entry[s.tile];
    // The entry is a plain word index, not a negated address, and points at the header: an entry
    // of 300 starts running at 304.
    script_ip = entry + ACTOR_HEADER_WORDS;
    if (entry < 1 || script_ip >= words_used)
    {
        script_bad_word("the picture's actor entry names no code");
        return;
    }

    // A sprite outside all sectors is removed without running its code. An enemy lost this way is
    // credited to the current player as a kill, which is worked out while the sprite still exists.
    if (!script_valid_sector(s.sector))
    {
        if (sprite_is_enemy(sprite))
        {
            script_player().kills = static_cast<uint8_t>(script_player().kills + 1);
        }
        release_sprite(sprite);
        return;
    }

    // Done before the walk, so ifactioncount and ifaction see the animation as it stands in this
    // tic.
    step_action_frame(s, a);

    while (!script_exec_command())
    {
    }

    if (kill_flag == KILL_REMOVE)
    {
        // Cleared before the release, so the stomp does not go on against a number that may be
        // given to a new sprite.
        if (script_player().stomp_target == sprite)
        {
            script_player().stomp_target = -1;
        }
        release_sprite(sprite);
        return;
    }

    // Also reached after KILL_STOP_TIC: a script that stopped early, or on an error, still moves
    // its sprite.
    actor_apply_move_flags();
    if (s.status == FREE_LIST)
    {
        return;  // the move released it (a floor that swallows actors)
    }

    if (!counts_down_to_sleep(sprite))
    {
        return;
    }
    // A timer of 3 goes to 2, then 1, and the third call moves the sprite to the sleepers. A timer
    // of 0 means no countdown has been started, so nothing happens.
    if (a.sleep_timer > 1)
    {
        a.sleep_timer = static_cast<int16_t>(a.sleep_timer - 1);
    }
    else if (a.sleep_timer == 1)
    {
        move_sprite_to_status(sprite, STATUS_SLEEPERS);
    }
}

void script_run_reset()
{
    script_ip = 0;
    kill_flag = KILL_NONE;
    script_other_player = -1;
    words_used = 1;
    words_run = 0;
    nesting = 0;
}
