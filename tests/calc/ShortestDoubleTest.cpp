// writeShortest writes what std::to_chars writes, character for character:
// values of every magnitude and sign drawn bit by bit, decimals such as a
// beam's (x = j * L / 20, values to a few decimals), binary fractions, the
// neighbours of powers of two and ten (where the interval of a value is
// lopsided and where fixed and scientific change places), and values
// outside its range, which std::to_chars writes for it.
#include "calc/ShortestDouble.h"

#include <charconv>
#include <cmath>
#include <cstdint>
#include <cstring>
#include <limits>
#include <random>
#include <string>
#include <vector>
#include <gtest/gtest.h>

using namespace velbo;

namespace {

std::string expected(double value)
{
    char text[32];
    return std::string(text, std::to_chars(text, text + sizeof text, value).ptr);
}

std::string written(double value)
{
    char text[32];
    return std::string(text, writeShortest(text, value));
}

double fromBits(std::uint64_t bits)
{
    double value;
    std::memcpy(&value, &bits, sizeof value);
    return value;
}

TEST(ShortestDouble, IsWhatToCharsWrites)
{
    std::mt19937_64 random(160);
    std::vector<double> values = {0.5, 2.5, 0.1, 0.2, 0.3, 1.0 / 3, 2.0 / 3, 0.1 + 0.2, 1e-4, 1.5e-4,
                                  1.220703125e-4, 9.999999999999999e-5, 123456789012345.6, 4503599627370495.5,
                                  std::numeric_limits<double>::max(), std::numeric_limits<double>::denorm_min(),
                                  std::numeric_limits<double>::min(), 1e300, 1e-300, 0.0, -0.0, 3.0, 1e16,
                                  9007199254740993.0, std::nextafter(1.0, 2.0), std::nextafter(1.0, 0.0)};
    // Around every power of two and ten of the range and beyond it.
    for (int e = -20; e <= 60; ++e) {
        for (const double power : {std::ldexp(1.0, e), std::pow(10.0, e / 4.0)}) {
            double v = power;
            for (int k = 0; k < 4; ++k)
                v = std::nextafter(v, 0.0);
            for (int k = 0; k < 8; ++k, v = std::nextafter(v, HUGE_VAL))
                values.push_back(v);
        }
    }
    for (int i = 0; i < 400000; ++i) {
        switch (i % 5) {
        case 0: // any bits of the range
            values.push_back(std::ldexp(std::uniform_real_distribution<double>(0.5, 1)(random),
                                        std::uniform_int_distribution<int>(-14, 54)(random)));
            break;
        case 1: // a beam's stations, x = j * L / 20
            values.push_back(std::uniform_int_distribution<int>(0, 20)(random)
                             * (std::uniform_int_distribution<int>(100, 2000)(random) / 100.0) / 20);
            break;
        case 2: // few decimals
            values.push_back(std::uniform_int_distribution<std::int64_t>(-10000000, 10000000)(random)
                             / std::pow(10.0, std::uniform_int_distribution<int>(1, 8)(random)));
            break;
        case 3: // binary fractions
            values.push_back(std::uniform_int_distribution<int>(-100000, 100000)(random)
                             / std::ldexp(1.0, std::uniform_int_distribution<int>(1, 12)(random)));
            break;
        default: // any bits at all
            values.push_back(fromBits(random()));
        }
    }
    for (double v : values) {
        if (!std::isfinite(v))
            continue;
        for (const double signed_ : {v, -v})
            ASSERT_EQ(written(signed_), expected(signed_)) << std::hexfloat << signed_;
    }
}

} // namespace
