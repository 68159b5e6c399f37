#include "Calculation.h"

#include "calc/Design.h"
#include "calc/ResultsJson.h"
#include "calc/ResultsListing.h"
#include "calc/Solver.h"

#include <QJsonDocument>
#include <QLocale>
#include <cstdio>
#include <cstdlib>

namespace velbo::fuzz {

void fault(const QString &what)
{
    std::fprintf(stderr, "%s\n", what.toUtf8().constData());
    std::abort();
}

void calculate(const BeamModel &beam, const QStringList &readerWarnings)
{
    BeamResults results = solve(beam);
    results.notices = readerWarnings + results.notices; // as velbo-calc takes them

    ResultsListing listing;
    listing.fill(beam, results, QLocale());
    if (listing.plainText().isEmpty())
        fault(QStringLiteral("the results listing is empty"));

    // Whatever the numbers, what --json prints must read back as JSON.
    const QByteArray json = resultsToJson(results, design(beam, results));
    QJsonParseError error;
    QJsonDocument::fromJson(json, &error);
    if (error.error != QJsonParseError::NoError)
        fault(QStringLiteral("the results are not valid JSON at byte %1: %2\n%3")
                  .arg(error.offset).arg(error.errorString(), QString::fromUtf8(json.left(4096))));
}

} // namespace velbo::fuzz
