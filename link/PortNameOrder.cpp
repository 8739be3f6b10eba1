/*
 * Compares port names by stem, then by trailing number, then by the whole text. This gives the
 * strict order std::sort needs.
 */
#include "link/PortNameOrder.h"

#include <tuple>

namespace {

struct SplitName {
    QStringView Stem;
    QStringView Digits; // without leading zeros
};

SplitName Split(const QString& Name) {
    qsizetype Start = Name.size();
    while (Start > 0 && Name.at(Start - 1).isDigit())
        --Start;
    qsizetype First = Start;
    // The loop stops one short of the end, so an all-zero number keeps a single 0: ttyS00 splits
    // into ttyS and 0.
    while (First + 1 < Name.size() && Name.at(First) == QLatin1Char('0'))
        ++First;
    return {QStringView(Name).left(Start), QStringView(Name).mid(First)};
}

} // namespace

bool PortNameLess(const QString& A, const QString& B) {
    const SplitName Left = Split(A);
    const SplitName Right = Split(B);
    if (const int Order = Left.Stem.compare(Right.Stem); Order != 0)
        return Order < 0;
    // Numbers without leading zeros compare by length first, then digit by digit.
    if (Left.Digits.size() != Right.Digits.size())
        return Left.Digits.size() < Right.Digits.size();
    if (const int Order = Left.Digits.compare(Right.Digits); Order != 0)
        return Order < 0;
    // Names equal up to leading zeros, such as COM01 and COM1, fall back to plain text order, so
    // they do not tie.
    return A < B;
}
