// The library files read at start-up from the OrvelPATH directory: atom
// nomenclatures and dihedral definitions (GenCons.Lib), PDB and NMR-STAR
// keywords, residue names (Aminos.Lib) and known distances (Distances.Lib).
// A library file read again never adds to its table: the residue names,
// keywords and known distances are replaced, and the atom library, read
// once, is kept; so a test that reads one in its set-up gets the same table
// every time. The tables stay over every reset (ClearLibrariesForTests()
// empties them).
#pragma once
#include <cstdio>
#include <string>
#include <vector>

#include "core/owned_file.h"
#include "model/records.h"

namespace quillon {

extern std::vector<LibRecord> Lib;        // 1..MaxLib, then the end record
extern std::vector<DihLibRecord> DihLib;  // 1..DihLibRecords, then the end record
extern int MaxLib, DihLibRecords;
// Changes whenever the atom-name library is (re)loaded or forgotten, so that
// tables derived from it know when to rebuild.
extern int LibraryGeneration;
extern std::vector<FixedStr<7>> PDBkeywords;   // 1-based
extern std::vector<std::string> BMRBkeywords;  // 1-based
extern int PDBrecords, BMRBrecords;
extern std::vector<ResidueName> thr_letter;  // 1-based residue names (DA, not "DA ")
extern std::vector<FixedStr<2>> one_letter;
extern std::vector<FixedStr<40>> all_letter;
extern short NUMaminos;
extern std::vector<KnownDistanceRecord> DistKnown;
extern int MaxDistKnown;

// The version and build-date texts of the banner and of written file headers.
constexpr const char* kVersionText = "5.23.08 6000 models";
constexpr const char* kBuildDateText = "Thu Jul 13 17:35:26 UTC 2023";

void print_version();
void Copyright_Notice(const char* prefix);

// The path of a file in the OrvelPATH directory; "" when OrvelPATH is unset.
std::string LibraryFilePath(const char* name);
// Opens a library file in the OrvelPATH directory; null when OrvelPATH is
// unset; ends the program when the file cannot be opened.
std::FILE* libfopen(const char* name, const char* mode);
// Opens a library file in the OrvelPATH directory for a command: when it
// cannot be read, prints libfopen's error lines (but ends only the command,
// which it marks as failed) and gives nothing open.
OwnedFile OpenLibraryFile(const char* name);

// One line of Observable.nmr: a residue type and the observable atoms (DIANA
// and CYANA names, pseudo-atoms such as QB) of every residue whose name
// contains the type.
struct ObservableLine {
    std::string residueType;
    std::vector<std::string> names;
};
// Reads Observable.nmr from the OrvelPATH directory, read by the commands
// that need it rather than at start-up: a file that cannot be read (after a
// message) gives false and ends only that command.
bool ReadObservableAtoms(std::vector<ObservableLine>& lines);

int GetLibraryData(std::FILE* in);
// Opens GenCons.Lib itself, reads it and closes it.
int GetLibraryData();
int GetPDBkeywords(std::FILE* in);
int GetBMRBkeywords(std::FILE* in);
short GetResidueNames(std::FILE* in);
void GetKnownDistances(std::FILE* in);
int IsPDBkeyword(const char* word);
int IsBMRBkeyword(const char* word);

// Reads the five library files as start-up does.
void LoadLibraries();
// Forgets every library table (tests only).
void ClearLibrariesForTests();

}  // namespace quillon
