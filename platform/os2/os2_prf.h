// Profile files: the program's settings store.
//
// Models: PrfOpenProfile on a file of [application] sections and key=hex-bytes lines
// (maxskip=0f000000), so every value keeps its exact size; queries and writes by application and
// key; the file is written back by PrfCloseProfile when anything changed. Entries the program
// does not know survive the rewrite. A file that does not parse is read as far as its good lines
// go, is reported once on standard error, and is copied to FILE.bad before it is overwritten.
//
// Strings (PrfWriteProfileString, PrfQueryProfileString) are stored with their closing NUL and
// written to the file as key="text", readable and editable by hand.
//
// Deliberately not: the system and user profiles, enumeration of applications and keys, the
// integer helper calls. The anchor block is not checked (as on OS/2, any value works).
//
// How the program calls it: PrfOpenProfile(hab, path), PrfQueryProfileSize, PrfQueryProfileData,
// PrfWriteProfileData, PrfWriteProfileString, PrfQueryProfileString, PrfCloseProfile.
#pragma once

#include "os2_types.h"

// A missing file opens empty (it is created on close if written); NULLHANDLE when the file
// exists but cannot be read.
HINI PrfOpenProfile(HAB hab, PCSZ pszFileName);
// Writes the file back when it changed; FALSE when that failed.
BOOL PrfCloseProfile(HINI hini);
BOOL PrfQueryProfileSize(HINI hini, PCSZ pszApp, PCSZ pszKey, PULONG pulReqLen);
// Copies at most *pulBufferMax bytes and sets it to the number copied; FALSE for a missing entry.
BOOL PrfQueryProfileData(HINI hini, PCSZ pszApp, PCSZ pszKey, PVOID pBuffer, PULONG pulBufferMax);
// pData null removes the key; pszKey null removes the application.
BOOL PrfWriteProfileData(HINI hini, PCSZ pszApp, PCSZ pszKey, const void* pData, ULONG cchDataLen);
// pszData null removes the key. A string of printable characters is kept in the file as text.
BOOL PrfWriteProfileString(HINI hini, PCSZ pszApp, PCSZ pszKey, PCSZ pszData);
// Copies the value up to its NUL (or pszDefault when the key is missing; with no default, 0 and
// an empty buffer) into pBuffer, cut to cchBufferMax - 1 characters, and NUL-terminates it.
// Returns the characters copied with the NUL; 0 when nothing was found.
ULONG PrfQueryProfileString(HINI hini, PCSZ pszApp, PCSZ pszKey, PCSZ pszDefault, PVOID pBuffer, ULONG cchBufferMax);
