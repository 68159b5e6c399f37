// What may be typed in a load of a span (table Carichi): the kind, P for a
// point load or D for a load over part of the span; the category G1, G2 or
// Q; positions a (and b for D) in metres from the span's left support that
// lie on the span, in order; and a span's length that leaves none of its
// loads past its end.  Codes are read as the calculation reads them, blanks
// and case aside.
#pragma once

#include <QList>
#include <QString>
#include <QStringView>
#include <optional>

namespace velbo::loadrules {

// The texts of a load's row as they stand.
struct Row
{
    QString kind;
    QString a;
    QString b;
    QString category;
};

bool isPoint(QStringView kind);
bool isPartial(QStringView kind);

// Why `text` typed in the field `field` (Tipo, Categoria, A, B; any other
// field takes what reads as a number) of a load standing as `row` on a span
// of `length` metres cannot be taken, in Italian and naming the text; or
// nothing when it can.
std::optional<QString> refusal(QStringView field, const QString &text, const Row &row, double length);

// Why the length `text` typed for a span cannot be taken while `loads` (the
// span's loads in their order) stand on it: the first load that would lie
// past it, named by its place in that order, its kind and its position.
// Nothing when every load stays on the span, or when the text is no number
// (the number's own reading refuses it); an empty text is a length of 0.
std::optional<QString> lengthRefusal(const QString &text, const QList<Row> &loads);

} // namespace velbo::loadrules
