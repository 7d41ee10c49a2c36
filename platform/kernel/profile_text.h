// The profile (INI) format read from memory: the part of GetPrivateProfileString that does not
// touch files, so that it can be tested and fuzzed on its own. Not a public header.
//
// The reader's rules, which are the old platform's:
//   Lines    end with LF; a CR before the LF is dropped, and a zero byte ends the line's text.
//            Blanks (space, tab) around a line are ignored; an empty line or one whose first
//            character is ';' is a comment. (GetPrivateProfileString reads a missing file, one
//            that is not a regular file, or one over 16 MB as empty.)
//   Sections "[name]" starts a section; the name is trimmed, and its closing bracket is looked
//            for by whole characters (0x5D can be a trail byte); a header without one runs to
//            the end of the line. Lines before the first header belong to no section and are
//            never read.
//   Entries  "key=value": the first '=' ends the key (it is never a trail byte), both sides
//            are trimmed; a line without '=' or with an empty key is ignored. The value runs to
//            the line's end: a ';' in it is part of it, not a comment.
//   Quotes   a value that begins and ends with a double quote, at least two characters long,
//            loses both quotes (DEFDIR="C:\D1" reads C:\D1); one quote alone, or quotes
//            inside the value, stay as they are (a quote is never a trail byte). Nothing else
//            is unescaped.
//   Names    sections and keys match with A-Z folded to a-z outside double-byte characters
//            (trail bytes are compared as they are); the first section of a name and, in it,
//            the first key of a name count, and later ones are never read.
//   Lists    a null key lists the section's keys, a null section the sections' names, each
//            name once (in the case it first appears in).
//   Defaults the default (null meaning "") is given for a missing section or key and for an
//            empty list; a key present with an empty value gives "", not the default. The
//            default is copied as it is (no trimming, no quotes removed).
//   Buffer   at most size - 1 bytes and a zero, never half of a double-byte character.
#pragma once

#include <string_view>

#include "platform/types.h"

namespace qorwin::detail {

// Answers a GetPrivateProfileString query (same arguments and result) from `text`, the whole
// content of a profile file.
int ReadProfileText(std::string_view text, LPCSTR section, LPCSTR key, LPCSTR defaultValue,
                    LPSTR buffer, int size);

}  // namespace qorwin::detail
