// The timer service: one input record per game tic, the fifo, lag and jitter control and the
// input packets. It runs hundreds of times a frame from the renderer's loops, so the path
// taken when no record is due is a clock poll and two comparisons.
#include "game/loop/input_fifo.h"

#include <cstring>

#include "Engine/src/display/timer.h"
#include "Engine/src/fixed.h"
#include "Engine/src/keyboard.h"
#include "game/loop/trace.h"
#include "game/sim/game_tic.h"
#include "game/loop/startup.h"
#include "game/loop/timer_service.h"

// Key codes of the quick-exit combinations.
constexpr uint8_t KEY_LCTRL = 0x1D;
constexpr uint8_t KEY_LALT = 0x38;
constexpr uint8_t KEY_F4 = 0x3E;
constexpr uint8_t KEY_DELETE = 0x5F;

// A ring of records by tic number. input_fifo_end holds, for each player, the number of the next
// tic to be stored; it keeps counting up and is masked only when a slot is looked up.
input_rec input_fifo[INPUT_FIFO_SLOTS][MAX_PLAYERS];
int32_t input_fifo_end[MAX_PLAYERS];
input_rec local_input;
int32_t last_tic_time = 0;
// The smallest distance seen in the current lag window between the own record number and each
// player's; LAG_UNSET until one is measured.
int32_t my_min_lag[MAX_PLAYERS];
int32_t max_lag = 0;
int32_t reported_lag = 0;
int32_t jitter_margin = 0;
int32_t send_pos = 0;
uint8_t player_active[MAX_PLAYERS];
// A running count, not a ring position; append_sync_bytes masks it on use.
int32_t sync_bytes_sent = 0;
input_services_t input_services;

// Sums of the samples since the last stored record.
static int32_t sum_turn = 0;
static int32_t sum_look = 0;
static int32_t sum_vel_x = 0;
static int32_t sum_vel_y = 0;
static uint32_t sum_bits = 0;
// Set while timer_service is past its due check, so a service it calls can call it again without
// making a second record.
static bool in_service = false;

// Clears the records, counts, lags and sums but leaves input_services alone, so installed services
// survive a reset.
void input_fifo_reset()
{
    std::memset(input_fifo, 0, sizeof(input_fifo));
    std::memset(input_fifo_end, 0, sizeof(input_fifo_end));
    local_input = {};
    last_tic_time = 0;
    for (int32_t& lag : my_min_lag)
    {
        lag = LAG_UNSET;
    }
    max_lag = 0;
    reported_lag = 0;
    jitter_margin = 0;
    send_pos = 0;
    std::memset(player_active, 1, sizeof(player_active));
    sync_bytes_sent = 0;
    sum_turn = sum_look = sum_vel_x = sum_vel_y = 0;
    sum_bits = 0;
    in_service = false;
}

int32_t time_callback()
{
    return game_clock;
}

static input_rec& slot(int32_t tic, int32_t player)
{
    // The mask works only while INPUT_FIFO_SLOTS is a power of two. Tic -1 falls on the last slot,
    // which a reset has zeroed, so the record of tic 0 is coded against an empty one.
    return input_fifo[tic & (INPUT_FIFO_SLOTS - 1)][player];
}

// Writes only the fields that differ from prev, after a flag byte that names them, and returns the
// length. If only vel_x changes, from 0 to 300, the output is CODE_VEL_X, 0x2C, 0x01 and the
// result 3. An unchanged record takes one byte; the longest takes 11.
int32_t encode_input(const input_rec& prev, const input_rec& cur, uint8_t* out)
{
    int32_t n = 1;
    uint8_t flags = 0;
    auto put16 = [&](int16_t v) {
        out[n++] = static_cast<uint8_t>(v);
        out[n++] = static_cast<uint8_t>(static_cast<uint16_t>(v) >> 8);
    };
    if (cur.vel_x != prev.vel_x)
    {
        flags |= CODE_VEL_X;
        put16(cur.vel_x);
    }
    if (cur.vel_y != prev.vel_y)
    {
        flags |= CODE_VEL_Y;
        put16(cur.vel_y);
    }
    if (cur.turn != prev.turn)
    {
        flags |= CODE_TURN;
        out[n++] = static_cast<uint8_t>(cur.turn);
    }
    // Each byte of the action bits has its own flag, so one changed button costs one byte and not
    // four.
    for (int b = 0; b < 4; b++)
    {
        uint8_t now = static_cast<uint8_t>(cur.bits >> (8 * b));
        if (now != static_cast<uint8_t>(prev.bits >> (8 * b)))
        {
            flags |= static_cast<uint8_t>(CODE_BITS0 << b);
            out[n++] = now;
        }
    }
    if (cur.look != prev.look)
    {
        flags |= CODE_LOOK;
        out[n++] = static_cast<uint8_t>(cur.look);
    }
    out[0] = flags;
    return n;
}

// The fields must be taken in the order encode_input writes them, since nothing but the flags
// tells them apart. A field without a flag keeps its value from prev.
int32_t decode_fields(const input_rec& prev, uint8_t flags, const uint8_t* fields,
                      int32_t length, input_rec* out)
{
    input_rec r = prev;
    int32_t n = 0;
    bool complete = true;
    // Each field is taken only when all its bytes are inside the packet.
    auto take = [&](int32_t count) {
        if (!complete || n + count > length)
        {
            // One field that does not fit stops all later ones too, even a shorter one that would
            // fit, because its bytes would belong to another field.
            complete = false;
            return false;
        }
        return true;
    };
    if ((flags & CODE_VEL_X) != 0 && take(2))
    {
        r.vel_x = static_cast<int16_t>(fields[n] | (fields[n + 1] << 8));
        n += 2;
    }
    if ((flags & CODE_VEL_Y) != 0 && take(2))
    {
        r.vel_y = static_cast<int16_t>(fields[n] | (fields[n + 1] << 8));
        n += 2;
    }
    if ((flags & CODE_TURN) != 0 && take(1))
    {
        r.turn = static_cast<int8_t>(fields[n++]);
    }
    for (int b = 0; b < 4; b++)
    {
        if ((flags & (CODE_BITS0 << b)) != 0 && take(1))
        {
            r.bits = (r.bits & ~(0xFFu << (8 * b))) | (static_cast<uint32_t>(fields[n++]) << (8 * b));
        }
    }
    if ((flags & CODE_LOOK) != 0 && take(1))
    {
        r.look = static_cast<int8_t>(fields[n++]);
    }
    *out = r;
    // The caller must check for -1: out has been written by then and holds prev with just the
    // fields that were complete.
    return complete ? n : -1;
}

int32_t decode_input(const input_rec& prev, const uint8_t* bytes, int32_t length, input_rec* out)
{
    if (length < 1)
    {
        *out = prev;
        return -1;
    }
    int32_t n = decode_fields(prev, bytes[0], bytes + 1, length - 1, out);
    return n < 0 ? -1 : n + 1;
}

// Finds the length of a record's fields from its flags alone. The master packet puts all flag
// bytes ahead of all fields, so a reader can tell where each player's part ends. The two lowest
// flags stand for 16-bit velocities: 0x05 gives 2 + 1 = 3 bytes.
int32_t coded_field_bytes(uint8_t flags)
{
    int32_t n = 0;
    for (int b = 0; b < 8; b++)
    {
        if ((flags & (1 << b)) != 0)
        {
            n += (b < 2) ? 2 : 1;
        }
    }
    return n;
}

// Large differences are halved, middling ones move by one and small ones are ignored so that the
// clock does not jitter: 20 gives 10, -5 gives -1, 2 gives 0. The shift rounds down, so 9 gives 4
// but -9 gives -5.
int32_t clock_correction(int32_t x)
{
    int32_t mag = x < 0 ? -x : x;
    if (mag >= 9)
    {
        return x >> 1;
    }
    if (mag >= 3)
    {
        return x > 0 ? 1 : -1;
    }
    return 0;
}

static int8_t clamp_lag(int32_t lag)
{
    return static_cast<int8_t>(lag < -128 ? -128 : (lag > 127 ? 127 : lag));
}

static void send_to(int32_t player, const uint8_t* bytes, int32_t length)
{
    if (input_services.send_packet != nullptr)
    {
        input_services.send_packet(player, bytes, length);
    }
}

// The own sync-check bytes not yet sent, at most max of them; the count appended.
static int32_t append_sync_bytes(uint8_t* out, int32_t max)
{
    int32_t n = 0;
    int32_t limit = max < MAX_SYNC_BYTES_PER_PACKET ? max : MAX_SYNC_BYTES_PER_PACKET;
    // The count moves on as bytes are copied, so each byte goes out in one packet only; what does
    // not fit waits for the next.
    while (sync_bytes_sent < sync_check_count[my_player] && n < limit)
    {
        out[n++] = sync_check_ring[my_player][sync_bytes_sent & (SYNC_RING_SIZE - 1)];
        sync_bytes_sent++;
    }
    return n;
}

static void forget_min_lags(const int16_t* chain, int32_t count)
{
    for (int32_t k = 0; k < count; k++)
    {
        my_min_lag[chain[k]] = LAG_UNSET;
    }
}

// Machines that are not the chain head follow the head's clock by the lag it reports.
static void correct_clock()
{
    // Must run before forget_min_lags, which wipes the lag it reads. With an own lag of 20 and a
    // reported lag of 0, k is 10: both become 10 and the clock goes back ten tics. A negative k
    // moves the clock forward.
    int32_t head = player_chain_head;
    int32_t k = clock_correction(static_cast<int32_t>(
        static_cast<int64_t>(my_min_lag[head]) - reported_lag));
    my_min_lag[head] -= k;
    reported_lag += k;
    game_clock = wrap_sub(game_clock, wrap_mul(k, tic_length()));
}

static void send_peer_record(int32_t i, const int16_t* chain, int32_t count)
{
    uint8_t buf[PACKET_BUFFER_SIZE];
    int32_t n = 0;
    buf[n++] = i == 0 ? PACKET_FIRST_PEER_TIC : PACKET_PEER_TIC;
    if (i % LAG_WINDOW == 0)
    {
        if (my_player == player_chain_head)
        {
            // Starts at 1 because chain[0] is taken to be the head, which has no lag to itself.
            for (int32_t k = 1; k < count; k++)
            {
                buf[n++] = static_cast<uint8_t>(clamp_lag(my_min_lag[chain[k]]));
            }
        }
        else
        {
            correct_clock();
        }
        forget_min_lags(chain, count);
    }
    // The record is coded against the one before it, so a receiver can decode it only if it
    // already holds the sender's previous tic.
    n += encode_input(slot(i - 1, my_player), slot(i, my_player), buf + n);
    n += append_sync_bytes(buf + n, PACKET_BUFFER_SIZE - n);
    for (int32_t k = 0; k < count; k++)
    {
        if (chain[k] != my_player)
        {
            send_to(chain[k], buf, n);
        }
    }
}

static void send_slave_record(int32_t i, const int16_t* chain, int32_t count)
{
    uint8_t buf[PACKET_BUFFER_SIZE];
    int32_t n = 0;
    if (i % LAG_WINDOW == 0)
    {
        correct_clock();
        forget_min_lags(chain, count);
    }
    buf[n++] = PACKET_SLAVE_TIC;
    n += encode_input(slot(i - 1, my_player), slot(i, my_player), buf + n);
    n += append_sync_bytes(buf + n, PACKET_BUFFER_SIZE - n);
    send_to(player_chain_head, buf, n);
}

// The head gathers every active player's record of send_pos into one packet per tic.
static void send_master_records(const int16_t* chain, int32_t count)
{
    // One player without a record for send_pos holds everybody up: the others get a one-byte
    // packet and send_pos stays where it is.
    for (int32_t k = 0; k < count; k++)
    {
        if (input_fifo_end[chain[k]] <= send_pos)
        {
            const uint8_t nothing = PACKET_NOTHING;
            for (int32_t q = 1; q < count; q++)
            {
                send_to(chain[q], &nothing, 1);
            }
            return;
        }
    }
    // Bounded by the fifo: the head never sends records that are not stored.
    for (int32_t round = 0; round < INPUT_FIFO_SLOTS; round++)
    {
        // Gathered again each round, since a quit record sent in the round before may have taken a
        // player out.
        int16_t active[MAX_PLAYERS];
        int32_t active_count = 0;
        bool ready = true;
        for (int32_t k = 0; k < count; k++)
        {
            if (player_active[chain[k]] != 0)
            {
                active[active_count++] = chain[k];
                ready = ready && input_fifo_end[chain[k]] > send_pos;
            }
        }
        if (!ready || active_count == 0)
        {
            return;
        }
        uint8_t buf[PACKET_BUFFER_SIZE];
        int32_t n = 0;
        buf[n++] = PACKET_MASTER_TIC;
        if (send_pos % LAG_WINDOW == 0)
        {
            for (int32_t k = 0; k < active_count; k++)
            {
                if (active[k] != player_chain_head)
                {
                    buf[n++] = static_cast<uint8_t>(clamp_lag(my_min_lag[active[k]]));
                }
            }
            forget_min_lags(chain, count);
        }
        uint8_t coded[MAX_PLAYERS][MAX_CODED_RECORD];
        int32_t coded_length[MAX_PLAYERS];
        for (int32_t k = 0; k < active_count; k++)
        {
            coded_length[k] = encode_input(slot(send_pos - 1, active[k]), slot(send_pos, active[k]),
                                           coded[k]);
            // Flag bytes first, fields after: with three active players the packet holds the type,
            // any lags, three flag bytes, then the three players' fields in the same order.
            buf[n++] = coded[k][0];
        }
        for (int32_t k = 0; k < active_count; k++)
        {
            std::memcpy(buf + n, coded[k] + 1, static_cast<size_t>(coded_length[k] - 1));
            n += coded_length[k] - 1;
        }
        n += append_sync_bytes(buf + n, PACKET_BUFFER_SIZE - n);
        for (int32_t k = 0; k < active_count; k++)
        {
            int16_t q = active[k];
            if (q == player_chain_head)
            {
                continue;
            }
            send_to(q, buf, n);
            // The quitting player is still sent the packet that carries its own quit, and is left
            // out from the next round on.
            if ((slot(send_pos, q).bits & INPUT_BIT_QUIT) != 0)
            {
                player_active[q] = 0;
            }
        }
        // Skipped tics are not sent because timer_service stored them as copies. With two tics per
        // packet, tic 4 is coded against tic 3, which equals tic 2, the last one sent.
        send_pos += tics_per_packet;
    }
}

void check_quick_exit()
{
    if (quick_exit_started == 0 &&
        ((key_state[KEY_LALT] != 0 && key_state[KEY_F4] != 0) ||
         (key_state[KEY_LCTRL] != 0 && key_state[KEY_LALT] != 0 && key_state[KEY_DELETE] != 0)))
    {
        // Set before game_exit so that a further call during the exit does not start it again.
        quick_exit_started = 1;
        game_exit("Quick Exit.");
    }
}

// Clears in_service on every way out of timer_service, including its early returns.
struct service_guard_t
{
    service_guard_t()
    {
        in_service = true;
    }
    ~service_guard_t()
    {
        in_service = false;
    }
};

// Step 8: without a network every other player of the chain gets its next record here,
// filled by the computer player when they play; true when there is no network.
static bool give_others_their_records(const int16_t* chain, int32_t count)
{
    if (net_player_count >= 2)
    {
        return false;
    }
    if (game_settings.player_count < 2)
    {
        return true;
    }
    for (int32_t k = 0; k < count; k++)
    {
        int16_t p = chain[k];
        if (p == my_player)
        {
            continue;
        }
        if (game_settings.player_ai != 0 && input_services.computer_player_input != nullptr)
        {
            input_services.computer_player_input(p);
        }
        // Counted even when no computer player fills the slot, because the game tic waits for a
        // record from every player.
        input_fifo_end[p]++;
    }
    return true;
}

void timer_service()
{
    if (in_service)
    {
        return;
    }
    timer_poll();

    // 1.
    check_quick_exit();

    // 2.
    int32_t len = tic_length();
    // The sum is made in 64 bits so that it cannot overflow near the top of the 32-bit range.
    if (static_cast<int64_t>(game_clock) < static_cast<int64_t>(last_tic_time) + len || tics_enabled == 0)
    {
        return;
    }
    // Moves on by one tic and not to the present clock, so a late caller catches up: three tics
    // behind, the next three calls each handle one.
    last_tic_time = wrap_add(last_tic_time, len);
    service_guard_t guard;

    // 3.
    if (input_services.receive_packets != nullptr)
    {
        input_services.receive_packets();
    }

    // 4. Others far behind, or a fifo whose next slot still holds a record not yet executed.
    int16_t chain[MAX_PLAYERS];
    int32_t count = chain_players(chain);
    int32_t i = input_fifo_end[my_player];
    for (int32_t k = 0; k < count; k++)
    {
        // last_tic_time has already moved on, so a tic refused here or just below is dropped and
        // not made up later.
        if (chain[k] != my_player && input_fifo_end[chain[k]] < i - MAX_RECORDS_BEHIND)
        {
            return;
        }
    }
    if (i - executed_tics >= OWN_RECORDS_AHEAD)
    {
        return;
    }

    // 5.-6.
    run_hook_before_sample(i - executed_tics);
    bool console = input_services.console_open != nullptr && input_services.console_open();
    if (!console && input_services.sample_local_input != nullptr)
    {
        input_services.sample_local_input();
    }
    // Movement is summed to be averaged over the packet's tics, while the action bits are ORed so
    // that a short press between two stored records is not lost.
    sum_turn += local_input.turn;
    sum_look += local_input.look;
    sum_vel_x += local_input.vel_x;
    sum_vel_y += local_input.vel_y;
    sum_bits |= local_input.bits;

    // 7. Without a network the others' records must keep pace with every own one, copied
    // or not, or the tics would wait for them for ever.
    int32_t per = tics_per_packet > 0 ? tics_per_packet : 1;
    // With per at 2, tic 3 only adds its sample and copies tic 2; tic 4 adds its own and stores
    // the average of both, so turns of 4 and 6 give 5.
    if (i % per != 0)
    {
        slot(i, my_player) = slot(i - 1, my_player);
        input_fifo_end[my_player]++;
        give_others_their_records(chain, count);
        return;
    }
    input_rec& r = slot(i, my_player);
    r.bits = sum_bits;
    r.vel_x = static_cast<int16_t>(sum_vel_x / per);
    r.vel_y = static_cast<int16_t>(sum_vel_y / per);
    r.turn = static_cast<int8_t>(sum_turn / per);
    r.look = static_cast<int8_t>(sum_look / per);
    sum_turn = sum_look = sum_vel_x = sum_vel_y = 0;
    sum_bits = 0;
    input_fifo_end[my_player]++;

    // 8.
    if (give_others_their_records(chain, count))
    {
        return;
    }

    // 9.
    for (int32_t k = 0; k < count; k++)
    {
        int16_t p = chain[k];
        if (p == my_player)
        {
            continue;
        }
        // Positive when the own records are ahead: i of 12 against an end of 10 gives 2. The
        // minimum steers the clock, the maximum the jitter margin.
        int32_t d = i - input_fifo_end[p];
        my_min_lag[p] = d < my_min_lag[p] ? d : my_min_lag[p];
        max_lag = d > max_lag ? d : max_lag;
    }

    // 10.
    if (i % LAG_WINDOW == 0)
    {
        // The margin moves about a quarter of the way to the window's largest lag, and rises more
        // readily than it falls: a delta of 1 adds 1, but -1 and -2 change nothing and -3 takes
        // off 1.
        int32_t delta = max_lag - jitter_margin;
        max_lag = 0;
        if (delta > 0)
        {
            jitter_margin += (delta + 3) >> 2;
        }
        else if (delta < 0)
        {
            jitter_margin -= (1 - delta) >> 2;
        }
    }

    // 11.
    if (net_mode == 1)
    {
        send_peer_record(i, chain, count);
    }
    else if (my_player != player_chain_head)
    {
        send_slave_record(i, chain, count);
    }
    else
    {
        send_master_records(chain, count);
    }
}

void send_held_records()
{
    // Only the head of a master and slave game holds records back for others; this lets it send
    // them without waiting for its own next tic.
    if (net_player_count < 2 || net_mode == 1 || my_player != player_chain_head)
    {
        return;
    }
    int16_t chain[MAX_PLAYERS];
    int32_t count = chain_players(chain);
    send_master_records(chain, count);
}

namespace
{
// Static start-up state matches input_fifo_reset.
struct input_fifo_init_t
{
    input_fifo_init_t()
    {
        input_fifo_reset();
    }
} input_fifo_init;
}
