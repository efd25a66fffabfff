// A string held in partition memory and owned by its object; positions are 1-based.
#pragma once

struct LString
{
    char* str; // zero-terminated, or null for no string
};

void LString_LString(LString* s);
void LString_LString2(LString* s, const char* text);
void LString_Destructor(LString* s);
void LString_Set(LString* s, const char* text);
void LString_SetNullStr(LString* s); // empties an existing string; no allocation
int LString_Length(const LString* s);
const char* LString_StrPtr(const LString* s);
// 1 when both exist and are equal ignoring letter case.
int LString_IsEqualString(const LString* s, const char* text);
// Position of the last occurrence of c; 0 when it does not occur or there is no string.
int LString_OffsetCharEnd(const LString* s, char c);
// Characters first..last (clamped to the source: a first position past the end copies the last
// character) into dest; a source without characters leaves dest unchanged.
void LString_CopyChars(const LString* src, int first, int last, LString* dest);
// Directory (up to and with the last "/") and name; without a "/" the directory is empty.
void LString_SplitFilePath(const LString* path, LString* dir, LString* name);
// The text after the last "."; empty when there is none or the dot ends the text.
void LString_GetExtension(const LString* path, LString* ext);
