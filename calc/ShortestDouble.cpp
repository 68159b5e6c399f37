// The shortest digits by the interval of the decimals that read back to the
// value, as Ryū finds them, but with exact 128-bit products instead of Ryū's
// tables: the value m * 2^e lies between (4m - 1 - mmShift) * 2^(e-2) and
// (4m + 2) * 2^(e-2), the bounds themselves readable as the value when m is
// even.  Scaled by 10^p, p chosen so that the value has 17 or 18 digits
// before the point, every bound fits in 128 bits for the values taken here;
// digits are then taken off the right while the interval still holds a
// shorter number, the last one rounded as Ryū rounds it.  The result is
// Ryū's at any starting scale, since each scale's bounds are the floors of
// the finer one's, and so std::to_chars's, which is Ryū's.
#include "calc/ShortestDouble.h"

#include <array>
#include <charconv>
#include <cstdint>
#include <cstring>

namespace velbo {

namespace {

using u128 = unsigned __int128;

constexpr std::array<u128, 22> powersOfTen = [] {
    std::array<u128, 22> p{};
    p[0] = 1;
    for (size_t i = 1; i < p.size(); ++i)
        p[i] = p[i - 1] * 10;
    return p;
}();

// "00" to "99".
constexpr std::array<char, 200> digitPairs = [] {
    std::array<char, 200> pairs{};
    for (int i = 0; i < 100; ++i) {
        pairs[size_t(2 * i)] = char('0' + i / 10);
        pairs[size_t(2 * i + 1)] = char('0' + i % 10);
    }
    return pairs;
}();

// Eight digits of n < 10^8, zeros first, ending at `end`.
void eightDigitsBefore(char *end, std::uint32_t n)
{
    const std::uint32_t high = n / 10000, low = n % 10000;
    std::memcpy(end - 8, &digitPairs[size_t(2 * (high / 100))], 2);
    std::memcpy(end - 6, &digitPairs[size_t(2 * (high % 100))], 2);
    std::memcpy(end - 4, &digitPairs[size_t(2 * (low / 100))], 2);
    std::memcpy(end - 2, &digitPairs[size_t(2 * (low % 100))], 2);
}

// The decimal digits of n ending at `end`, eight at a time; returns where
// they begin.
char *digitsBefore(char *end, std::uint64_t n)
{
    while (n >= 100000000) {
        eightDigitsBefore(end, std::uint32_t(n % 100000000));
        n /= 100000000;
        end -= 8;
    }
    auto rest = std::uint32_t(n);
    while (rest >= 100) {
        end -= 2;
        std::memcpy(end, &digitPairs[size_t(2 * (rest % 100))], 2);
        rest /= 100;
    }
    if (rest >= 10) {
        end -= 2;
        std::memcpy(end, &digitPairs[size_t(2 * rest)], 2);
    } else {
        *--end = char('0' + rest);
    }
    return end;
}

} // namespace

char *writeShortest(char *out, double value)
{
    std::uint64_t bits;
    std::memcpy(&bits, &value, sizeof bits);
    const bool negative = bits >> 63;
    const int biased = int((bits >> 52) & 0x7ff);
    const std::uint64_t fraction = bits & ((std::uint64_t(1) << 52) - 1);
    const int binaryExponent = biased - 1023; // value in [2^E, 2^(E+1))
    // From 2^-13 (p at most 21) to below 2^52 (above: whole numbers only).
    if (binaryExponent < -13 || binaryExponent > 51)
        return std::to_chars(out, out + 32, value).ptr;
    const std::uint64_t m = fraction | (std::uint64_t(1) << 52);
    const int s = 2 - (binaryExponent - 52); // the bounds are (...) / 2^s
    const u128 mask = (u128(1) << s) - 1;
    if ((u128(m) & (mask >> 2)) == 0) // a whole number
        return std::to_chars(out, out + 32, value).ptr;

    const bool acceptBounds = (m & 1) == 0;
    const std::uint64_t mmShift = fraction != 0 || biased <= 1;
    // floor(E * log10(2)), so that value * 10^p lies in [10^17, 2 * 10^18).
    const int p = 17 - ((binaryExponent * 78913) >> 18);
    const u128 scale = powersOfTen[size_t(p)];
    const u128 r = u128(4 * m) * scale;
    const u128 up = u128(4 * m + 2) * scale;
    const u128 down = u128(4 * m - 1 - mmShift) * scale;
    if ((up >> s) >> 64)
        return std::to_chars(out, out + 32, value).ptr;
    std::uint64_t vr = std::uint64_t(r >> s);
    std::uint64_t vp = std::uint64_t(up >> s);
    std::uint64_t vm = std::uint64_t(down >> s);
    bool vrIsTrailingZeros = (r & mask) == 0;
    bool vmIsTrailingZeros = acceptBounds && (down & mask) == 0;
    if (!acceptBounds && (up & mask) == 0)
        --vp; // the upper bound itself does not read back as the value

    int removed = 0;
    int lastRemovedDigit = 0;
    std::uint64_t output;
    if (vmIsTrailingZeros || vrIsTrailingZeros) {
        for (;;) {
            const std::uint64_t vpDiv10 = vp / 10, vmDiv10 = vm / 10;
            if (vpDiv10 <= vmDiv10)
                break;
            vmIsTrailingZeros &= vm % 10 == 0;
            vrIsTrailingZeros &= lastRemovedDigit == 0;
            lastRemovedDigit = int(vr % 10);
            vr /= 10;
            vp = vpDiv10;
            vm = vmDiv10;
            ++removed;
        }
        if (vmIsTrailingZeros) {
            while (vm % 10 == 0) {
                vrIsTrailingZeros &= lastRemovedDigit == 0;
                lastRemovedDigit = int(vr % 10);
                vr /= 10;
                vp /= 10;
                vm /= 10;
                ++removed;
            }
        }
        if (vrIsTrailingZeros && lastRemovedDigit == 5 && vr % 2 == 0)
            lastRemovedDigit = 4; // exactly halfway: to the even digit
        output = vr + ((vr == vm && (!acceptBounds || !vmIsTrailingZeros)) || lastRemovedDigit >= 5);
    } else {
        bool roundUp = false;
        for (;;) {
            const std::uint64_t vpDiv10 = vp / 10, vmDiv10 = vm / 10;
            if (vpDiv10 <= vmDiv10)
                break;
            roundUp = vr % 10 >= 5;
            vr /= 10;
            vp = vpDiv10;
            vm = vmDiv10;
            ++removed;
        }
        output = vr + (vr == vm || roundUp);
    }

    // value = output * 10^(removed - p): n digits, the first at 10^x.
    char buffer[20];
    const char *digits = digitsBefore(buffer + sizeof buffer, output);
    const int n = int(buffer + sizeof buffer - digits);
    const int x = n - 1 + removed - p;
    if (x >= 0 && n <= x + 1) // a whole number after all
        return std::to_chars(out, out + 32, value).ptr;
    if (negative)
        *out++ = '-';
    // Fixed unless scientific is shorter: below 1, "0." and -x - 1 zeros
    // against the exponent's "e-0d" and the point after a first digit.
    const int fixedLength = x >= 0 ? n + 1 : n + 1 - x;
    const int scientificLength = n + (n > 1 ? 1 : 0) + 4;
    if (fixedLength <= scientificLength) {
        // Copied a character at a time: a call to copy a dozen bytes costs
        // more than the copy.
        if (x >= 0) {
            for (int i = 0; i <= x; ++i)
                *out++ = digits[i];
            *out++ = '.';
            for (int i = x + 1; i < n; ++i)
                *out++ = digits[i];
        } else {
            *out++ = '0';
            *out++ = '.';
            for (int i = 0; i < -x - 1; ++i)
                *out++ = '0';
            for (int i = 0; i < n; ++i)
                *out++ = digits[i];
        }
        return out;
    }
    *out++ = digits[0];
    if (n > 1) {
        *out++ = '.';
        for (int i = 1; i < n; ++i)
            *out++ = digits[i];
    }
    *out++ = 'e';
    *out++ = x < 0 ? '-' : '+';
    const int magnitude = x < 0 ? -x : x;
    *out++ = char('0' + magnitude / 10);
    *out++ = char('0' + magnitude % 10);
    return out;
}

} // namespace velbo
