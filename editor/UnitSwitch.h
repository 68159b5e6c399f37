// Switching a beam between the technical system (1: t/m, tm, kg/cm²) and
// the international one (2: kN/m, kNm, N/mm²).
//
// Loads (G1, G2 and Q) and support moments are divided by 10 on the way to the technical
// system and multiplied by 10 on the way back; the modulus the other way
// round.  Lengths and section dimensions never change.  The whole switch -
// every load, every moment, the modulus and the stored system - is one
// transaction: a failure part-way leaves the beam wholly in its old system.
// A load or moment that is empty is left as it is.
#pragma once

#include <QString>

namespace velbo {

class BeamRecords;
class RecordSet;

struct UnitState
{
    QString text8; // the beam's system code as text, "1" or "2"
    QString text9; // the modulus as typed
};

namespace unitswitch {

// Switches to `target` (1 or 2).  Nothing happens when text8 already reads
// target.  `beam` is a record set on the open beam's Velbo record; it
// receives SistemaMis and ModElast.  Returns false when nothing was stored
// (the state is then left unchanged).
bool switchTo(int target, BeamRecords &records, RecordSet &beam, UnitState &state);

} // namespace unitswitch
} // namespace velbo
