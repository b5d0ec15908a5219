/*
 * Builds SharedState's fixed flag words from UTF-8 literals through gb::u8.
 */
#include "library/SharedState.h"

#include "library/GbText.h"

QByteArray SharedState::word(const char* utf8)
{
    return gb::u8(utf8);
}
