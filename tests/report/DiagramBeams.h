// For the diagram tests: a beam with everything the diagrams label (a left
// cantilever with a tip load, three spans with a point load, a partial load
// and an applied moment, and a fixed right end), written onto an input sheet
// whole, ends and loads included; and the texts a picture holds.
#pragma once

#include "calc/BeamModel.h"
#include "calc/InputSheet.h"
#include "report/UserPicture.h"

#include <QStringList>

namespace velbo::test {

BeamModel cantileverFixedBeam();

// As writeToSheet(), with the ends' grid, the spans' G2 and Q and the point
// and partial loads as well.
void writeWholeToSheet(InputSheet &sheet, const BeamModel &beam);

// The texts written on a picture, in the order drawn: values, legend, scale.
QStringList textsOf(const UserPicture &picture);

} // namespace velbo::test
