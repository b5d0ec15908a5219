/*
 * Applies clicks and mode toggles to a CategoryBoxState. Single mode replaces the text with the
 * clicked entry's name in a narrow, centred box. Multi mode appends names separated by a
 * full-width comma and widens the box in steps as the text grows. rowNamed maps typed text back to
 * a list row by the same four-byte, space-free name rule that pick uses.
 */
#include "search/CategoryBox.h"

#include "library/GbText.h"
#include "search/SearchRequest.h"

namespace {

void makeSingle(CategoryBoxState& state)
{
    state.width = CategoryBox::kNarrowWidth;
    state.maxLength = 4;
    state.centred = true;
    state.resultsCaptionVisible = true;
}

// The name an entry puts in the box: its first four bytes, spaces left out.
QByteArray entryName(const QByteArray& entry)
{
    return gb::removeSpaces(gb::leftBytes(entry, 4));
}

} // namespace

QByteArray CategoryBox::pick(CategoryBoxState& state, bool multi, const QByteArray& entry)
{
    const QByteArray name = entryName(entry);
    if (!multi) {
        makeSingle(state);
        state.text = name;
        return {};
    }
    state.maxLength = 25;
    state.centred = false;
    const qsizetype length = state.text.size();
    // The width is picked from the length before the new name is added, and a length under 5 keeps
    // the width the box already had. For example, a 12-byte text gives 110.
    if (length >= 5 && length <= 9) {
        state.width = 75;
        state.resultsCaptionVisible = false;
    } else if (length >= 10 && length <= 14) {
        state.width = 110;
    } else if (length >= 15 && length <= 19) {
        state.width = 150;
    } else if (length >= 20 && length <= 24) {
        state.width = kListWidth;
    }
    // Past 25 bytes the pick is refused and the text stays as it is. The width and limit set above
    // still stand.
    if (length > 25)
        return searchText::tooManyCategoriesMessage();
    state.text += name + gb::kFullWidthComma;
    return {};
}

void CategoryBox::setMulti(CategoryBoxState& state, bool multi)
{
    state.text.clear();
    if (!multi)
        makeSingle(state);
}

int CategoryBox::rowNamed(const QList<QByteArray>& entries, const QByteArray& typed)
{
    const QByteArray name = gb::removeSpaces(typed);
    if (name.isEmpty())
        return -1;
    for (int row = 0; row < entries.size(); ++row) {
        if (entryName(entries[row]) == name)
            return row;
    }
    return -1;
}
