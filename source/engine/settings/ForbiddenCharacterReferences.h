#pragma once

#include <string>
#include <string_view>

/** The character references JUCE's writer makes of characters XML 1.0 forbids, made
    readable by expat.

    JUCE writes a control character other than tab, line feed and carriage return, U+FFFE
    and U+FFFF as a character reference ("&#27;"), and XML 1.0 forbids a reference to any
    of them: expat refuses the whole document. A state holds whatever its file names held,
    so before expat each such reference, where XML reads references (attribute values and
    content), becomes an escape that expat reads as text: U+FDD0 (a noncharacter, legal
    in text and never in a name), the character's number in hexadecimal, ';'. U+FDD0
    itself, as it stands or referenced, is escaped too, so that after unescape() every
    character reads as it stood.
*/
struct ForbiddenCharacterReferences
{
    /** False when the UTF-8 text holds no such reference where XML reads references: it
        reads as it stands, and 'escaped' is left alone. Otherwise the escaped text goes to
        'escaped'. Linear in the length of the text; anything expat refuses in the text it
        still refuses in the escaped one, except the references this is for. */
    static bool escape (std::string_view text, std::string& escaped);

    /** An attribute value or a text that expat read from escaped text (UTF-8), with each
        escape made the character it stands for again. */
    static std::string unescape (std::string_view text);
};
