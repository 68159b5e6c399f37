#include "calc/SpanLoads.h"

#include <array>

namespace velbo {

using namespace Qt::StringLiterals;

QString categoryCode(LoadCategory category)
{
    switch (category) {
    case LoadCategory::G1: return u"G1"_s;
    case LoadCategory::G2: return u"G2"_s;
    case LoadCategory::Q: return u"Q"_s;
    }
    return {};
}

bool categoryFromCode(const QString &code, LoadCategory &category)
{
    const QString c = code.trimmed().toUpper();
    if (c == u"G1")
        category = LoadCategory::G1;
    else if (c == u"G2")
        category = LoadCategory::G2;
    else if (c == u"Q")
        category = LoadCategory::Q;
    else
        return false;
    return true;
}

namespace spanload {

namespace {

// <x - a>^k, Macaulay's bracket.
double bracket(double x, double a, int k)
{
    if (!(x > a))
        return 0;
    double d = x - a, p = 1;
    for (int i = 0; i < k; ++i)
        p *= d;
    return p;
}

// The antiderivatives of x.(L - x)^2 and of x^2.(L - x), whose differences
// over [a, b] give a uniform load's fixed-end moments times L^2.
double leftKernel(double x, double L) { return x * x * (L * L / 2 - 2 * L * x / 3 + x * x / 4); }
double rightKernel(double x, double L) { return x * x * x * (L / 3 - x / 4); }

} // namespace

void addShiftedPower(double a, int k, double scale, double *coefficients)
{
    static constexpr std::array<std::array<double, 5>, 5> Binomial{{
        {1, 0, 0, 0, 0}, {1, 1, 0, 0, 0}, {1, 2, 1, 0, 0}, {1, 3, 3, 1, 0}, {1, 4, 6, 4, 1}}};
    double power = 1; // (-a)^(k - j), built from j = k downwards
    for (int j = k; j >= 0; --j) {
        coefficients[j] += scale * Binomial[size_t(k)][size_t(j)] * power;
        power *= -a;
    }
}

EndMoments fixedEndMoments(const SpanLoad &load, double length)
{
    const double L = length, a = load.a;
    if (!(L != 0))
        return {};
    if (load.kind == SpanLoad::Point) {
        const double b = L - a;
        return {load.value * a * b * b / (L * L), load.value * a * a * b / (L * L)};
    }
    return {load.value * (leftKernel(load.b, L) - leftKernel(a, L)) / (L * L),
            load.value * (rightKernel(load.b, L) - rightKernel(a, L)) / (L * L)};
}

double leftReaction(const SpanLoad &load, double length)
{
    if (!(length != 0))
        return 0;
    if (load.kind == SpanLoad::Point)
        return load.value * (length - load.a) / length;
    return load.total() * (length - (load.a + load.b) / 2) / length;
}

double forceBefore(const SpanLoad &load, double x)
{
    if (load.kind == SpanLoad::Point)
        return x > load.a ? load.value : 0.0;
    return load.value * (bracket(x, load.a, 1) - bracket(x, load.b, 1));
}

double momentBefore(const SpanLoad &load, double x)
{
    if (load.kind == SpanLoad::Point)
        return load.value * bracket(x, load.a, 1);
    return load.value * (bracket(x, load.a, 2) - bracket(x, load.b, 2)) / 2;
}

double secondIntegral(const SpanLoad &load, double x)
{
    if (load.kind == SpanLoad::Point)
        return load.value * bracket(x, load.a, 3) / 6;
    return load.value * (bracket(x, load.a, 4) - bracket(x, load.b, 4)) / 24;
}

} // namespace spanload

} // namespace velbo
