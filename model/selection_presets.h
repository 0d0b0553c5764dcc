// Selections set in one step: the atoms of a domain, of the well-defined
// core by one of its marks, or the atoms two models have in common. Each
// marks the atoms of every model it walks, raises SELECTED and the models'
// selection flags, and turns the marked atoms back into residue ranges, so
// that the residue filter agrees with the atom marks.
//
// A domain number is what the well-defined-core analysis leaves in an atom's
// occupancy as read; the core marks are the atom's "cor" (inDomain), "dao"
// (inDaop), "exp" (inCoreSelection, the expanded core) and "wel"
// (inExpanded, the well-defined atoms); the expanded-core domain number is
// the atom's `domain`.
#pragma once

namespace quillon {

// Every atom whose domain number is `domain`; with `verbose` the atoms per
// model and the ranges are printed.
void SeleDomain(int domain, char verbose);

// Heavy atoms of the domain by the core mark named in `what` ("dao", "cor",
// "exp", "wel", "all", "sel"); atoms of other domains keep their marks.
// Domain 0 takes the atoms of every domain.
void SeleCore(int domain, const char* what, char verbose);

// As SeleCore, setting the core marks of the heavy atoms as well; with
// several domains, atoms of residues in another domain are left alone. The
// core ("cor") of domain 0 is the core of every domain.
void SeleDomainCore(int domain, const char* what, char verbose);

// The atoms of models a and b that share residue number and name, whose type
// or class holds `word` ("backbone", "heavy" ...) and whose residues lie in
// `ranges`; atoms are matched within their chain, and a name that occurs
// more than once in a residue by order of occurrence.
void SeleAligned(const char* ranges, int a, int b, const char* word);

// 1 when a domain other than `domain`, among those the core analysis found,
// lies on chain number `chain` and encloses residue `resNum`; else 0.
int InOtherDomain(int domain, int chain, int resNum);

}  // namespace quillon
