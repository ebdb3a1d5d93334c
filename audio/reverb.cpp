// Floating-point reverb over one shared delay buffer: four damped feedback lines into two
// all-pass style outputs, one step per output frame.
#include "audio/reverb.h"

#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <mutex>

// Adds echoes to a mixed division in place. MV_FPReverb has prepare fit the delay buffer and
// offsets to the rate and length factor, then runs step once per frame, which reads and writes the
// buffer around a moving cursor and returns a left and a right output to be scaled by the level.
// Buffer, cursor and offsets carry over from one division to the next, so echoes outlast the call,
// and reverb_mutex keeps them from being freed while in use.
int32_t MV_ReverbAmount = 0;
int32_t MV_ReverbLevel = REVERB_LEVEL_NONE;
int32_t MV_ReverbLengthFactor = REVERB_DEFAULT_LENGTH;

// Tap lengths at 22050 Hz, T1 to T22.
static constexpr int32_t TAP_BASE[REVERB_TAP_COUNT] = {
    227,  169,  3579, 2904, 3337, 2620, 3033, 2419, 2905, 2266, 2265,
    1513, 2028, 1200, 1775, 978,  1514, 797,  796,  568,  340,  170};

// Weight of the new value in blend; the value before it gets the remaining 0.1298828125, which
// softens high frequencies on each trip round a line.
static constexpr double DAMP = 0.8701171875;
static constexpr double G1 = 0.622314453125;
static constexpr double G2 = -0.5244140625;
static constexpr double G3 = 0.53955078125;
static constexpr double G4 = -0.50830078125;
// Its size is below 1, so echoes die away instead of building up; the sign inverts them on each
// trip.
static constexpr double FEEDBACK = -0.69921875;
static constexpr double D1 = 0.67578125;
static constexpr double D2 = 0.646484375;
static constexpr double INPUT = -2.0;

// Buffer offsets of the reads and writes, as (4T) mod N (odd writes 4T + 1), so each access
// is the cursor plus an offset with at most one wrap.
enum reverb_offset_t
{
    // O3 to O22 must stay in sequence, because prepare fills them by index: k = 22 gives O3 + 19,
    // which is O22.
    O3, O4, O5, O6, O7, O8, O9, O10, O11, O12, O13, O14, O15, O16, O17, O18,
    O19, O20, O21, O22, O3_ODD, O4_ODD, O11_ODD, O12_ODD, O19_1, O20_1, O21_2, O22_2,
    OFFSET_COUNT
};

static std::mutex reverb_mutex;
static double* delay_buffer = nullptr;
static int32_t delay_length = 0;
static int32_t delay_rate = 0;
static int32_t delay_cursor = 0;
static int32_t offsets[OFFSET_COUNT];
// The right output of the previous mono frame, kept across calls so that divisions join without a
// break.
static double right_kept = 0.0;

// MV_FreeReverb takes reverb_mutex, which is not recursive, so the caller must not hold it.
void MV_ResetReverb()
{
    MV_FreeReverb();
    MV_ReverbAmount = 0;
    MV_ReverbLevel = REVERB_LEVEL_NONE;
    MV_ReverbLengthFactor = REVERB_DEFAULT_LENGTH;
}

// 44100 with the default 14320 gives 28640. The product needs 64 bits: 44100 * 65536 is already
// above INT32_MAX. A result of 0 stands for a length that cannot be used, and prepare refuses it.
int32_t MV_ReverbDelay(int32_t rate, int32_t length_factor)
{
    int64_t n = static_cast<int64_t>(rate) * length_factor / REVERB_BASE_RATE;
    return n > 0 && n <= INT32_MAX ? static_cast<int32_t>(n) : 0;
}

// Rounds down: the first tap, 227, becomes 454 at 44100 and 113 at 11025. t must be 0 to 21, as it
// is not checked.
int32_t MV_ReverbTap(int32_t rate, int32_t t)
{
    return static_cast<int32_t>(static_cast<int64_t>(rate) * TAP_BASE[t] / REVERB_BASE_RATE);
}

static int32_t offset_of(int64_t index, int32_t n)
{
    // The remainder takes the sign of index, so a negative one is moved up into 0 to n - 1.
    int64_t r = index % n;
    return static_cast<int32_t>(r < 0 ? r + n : r);
}

// Computes the taps for the rate and a cleared buffer of n doubles; false when it cannot.
static bool prepare(int32_t rate, int32_t n)
{
    // The length alone is not enough: 22050 with factor 14320 and 44100 with factor 7160 both give
    // 14320, but their taps differ. Returning here keeps the echoes still in the buffer.
    if (n == delay_length && n != 0 && rate == delay_rate)
    {
        return true;
    }
    std::free(delay_buffer);
    delay_buffer = nullptr;
    // Length 0 never matches the test above, so after a failure the next call tries again.
    delay_length = 0;
    delay_cursor = 0;
    right_kept = 0.0;
    if (n == 0)
    {
        return false;
    }
    delay_buffer = static_cast<double*>(std::calloc(static_cast<size_t>(n), sizeof(double)));
    if (delay_buffer == nullptr)
    {
        return false;
    }
    delay_length = n;
    delay_rate = rate;
    // Counted from 1 to match T1 to T22; entry 0 is neither set nor read.
    int32_t tap[REVERB_TAP_COUNT + 1];
    for (int32_t t = 0; t < REVERB_TAP_COUNT; t++)
    {
        tap[t + 1] = MV_ReverbTap(rate, t);
    }
    for (int32_t k = 3; k <= 22; k++)
    {
        offsets[O3 + k - 3] = offset_of(4 * static_cast<int64_t>(tap[k]), n);
    }
    offsets[O3_ODD] = offset_of(4 * static_cast<int64_t>(tap[3]) + 1, n);
    offsets[O4_ODD] = offset_of(4 * static_cast<int64_t>(tap[4]) + 1, n);
    offsets[O11_ODD] = offset_of(4 * static_cast<int64_t>(tap[11]) + 1, n);
    offsets[O12_ODD] = offset_of(4 * static_cast<int64_t>(tap[12]) + 1, n);
    // The cursor moves up by one a step, so a slot's offset shrinks with time. Reading at 4 * (T19
    // - T1) finds what O19 wrote 4 * T1 steps earlier, 1816 steps at 44100.
    offsets[O19_1] = offset_of(4 * static_cast<int64_t>(tap[19] - tap[1]), n);
    offsets[O20_1] = offset_of(4 * static_cast<int64_t>(tap[20] - tap[1]), n);
    offsets[O21_2] = offset_of(4 * static_cast<int64_t>(tap[21] - tap[2]), n);
    offsets[O22_2] = offset_of(4 * static_cast<int64_t>(tap[22] - tap[2]), n);
    return true;
}

static inline double& at(int32_t o)
{
    // Cursor and offset are both below delay_length, so one subtraction is enough to wrap.
    int32_t i = delay_cursor + offsets[o];
    if (i >= delay_length)
    {
        i -= delay_length;
    }
    return delay_buffer[i];
}

// The delay line's tail decays geometrically towards zero; values far below hearing are kept
// at 0 so that no subnormal numbers (many times slower to compute with) enter it.
static inline double flushed(double v)
{
    return std::fabs(v) < 1e-25 ? 0.0 : v;
}

static inline double blend(double p, double q)
{
    return DAMP * p + q * (1.0 - DAMP);
}

// One step of the delay network with inputs a and b.
static inline void step(double a, double b, double* left, double* right)
{
    // At 22050 and the default length, the first two lines feed back into themselves, while the
    // last two cross: O18 reads what O12_ODD wrote, and O17 what O11_ODD wrote.
    double u1 = INPUT * a + at(O9) * FEEDBACK;
    double u2 = INPUT * b + at(O10) * FEEDBACK;
    double u3 = INPUT * a + at(O18) * FEEDBACK;
    double u4 = INPUT * b + at(O17) * FEEDBACK;
    // O3 is one slot below O3_ODD, so after the cursor's advance it reads the w1 of the step
    // before. This makes blend a running low-pass filter.
    double w1 = blend(u1, at(O3));
    double w2 = blend(u2, at(O4));
    double w3 = blend(u3, at(O11));
    double w4 = blend(u4, at(O12));
    at(O3_ODD) = flushed(w1);
    at(O4_ODD) = flushed(w2);
    at(O11_ODD) = flushed(w3);
    at(O12_ODD) = flushed(w4);
    double sl = at(O7) * G2 + at(O5) * G1 + at(O13) * G3 + at(O15) * G4;
    double sr = at(O8) * G2 + at(O6) * G1 + at(O14) * G3 + at(O16) * G4;
    // Old values are read before the four writes below, which must not change them within this
    // step.
    double e1 = at(O19_1);
    double e2 = at(O20_1);
    double e3 = at(O21_2);
    double e4 = at(O22_2);
    at(O19) = flushed(sl - D1 * e1);
    at(O20) = flushed(sr - D1 * e2);
    // D1 - 1 is negative, so this adds 0.32421875 of e1.
    at(O21) = flushed(D1 * sl - (D1 - 1) * e1 - D2 * e3);
    at(O22) = flushed(D1 * sr - (D1 - 1) * e2 - D2 * e4);
    *left = (at(O21) + at(O19)) / 3;
    *right = (at(O22) + at(O20)) / 3;
    delay_cursor++;
    if (delay_cursor == delay_length)
    {
        delay_cursor = 0;
    }
}

void MV_FPReverb(double* mix, int32_t frames, int32_t channels, int32_t rate, int32_t level)
{
    std::lock_guard<std::mutex> guard(reverb_mutex);
    // The length factor is read afresh on each call, so a changed setting takes effect at the next
    // division, with a cleared buffer. On failure the mix stays as it was.
    if (!prepare(rate, MV_ReverbDelay(rate, MV_ReverbLengthFactor)))
    {
        std::printf("Error! MV_FPReverb() delay==0\n");
        return;
    }
    double left = 0.0;
    double right = 0.0;
    if (channels == 1)
    {
        for (int32_t i = 0; i < frames; i++)
        {
            double x = mix[i];
            step(x, x, &left, &right);
            // The one output averages this frame's left with the right of the frame before. A
            // level of 63 adds the echo in full, 21 a third of it.
            mix[i] = x + (left + right_kept) * 0.5 * level / 63;
            right_kept = right;
        }
        return;
    }
    for (int32_t i = 0; i < frames; i++)
    {
        double x = mix[2 * i];
        double y = mix[2 * i + 1];
        step(x, y, &left, &right);
        mix[2 * i] = x + left * level / 63;
        mix[2 * i + 1] = y + right * level / 63;
    }
}

// The next MV_FPReverb call allocates a cleared buffer again, so this also cuts off echoes still
// sounding.
void MV_FreeReverb()
{
    std::lock_guard<std::mutex> guard(reverb_mutex);
    std::free(delay_buffer);
    delay_buffer = nullptr;
    delay_length = 0;
    delay_rate = 0;
    delay_cursor = 0;
    right_kept = 0.0;
}
