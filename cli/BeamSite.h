// The name of the site a stored beam belongs to, for the heading of its
// report.
#pragma once

#include <QString>

namespace velbo {

// The Descrizione of the site of beam `beamId` in `dataFile`, read without
// writing a byte of the file; empty when the beam has no site or the name
// cannot be read (the beam itself has been read already, and a report
// without its site's name is better than none).
QString siteOfStoredBeam(const QString &dataFile, qint64 beamId);

} // namespace velbo
