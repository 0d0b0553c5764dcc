// Residue contact networks: the residues of one model as the nodes of a
// graph, two of them linked when chosen atoms of theirs lie within a
// cut-off; degree, clustering, shortest paths, closeness and eigenvector
// centrality of every residue, and the measures of the whole network.
#pragma once
#include <string>
#include <vector>

#include "model/records.h"

namespace quillon {

// Whether an atom stands for its residue in a network of the chosen atoms:
// "all" or "heav" (heavy atoms), "side" (side-chain atoms and the CA of
// glycine), "back" (backbone atoms), or else an atom name (atoms whose name
// contains it, ignoring case, and the CA of glycine). Waters, metals and
// hydrogens never do.
bool topick(const std::string& choice, const PDBRecord& atom);

// A square table of node values, n by n.
class NodeTable {
public:
    explicit NodeTable(int n = 0, int fill = 0) : n_(n), cells_(static_cast<size_t>(n) * n, fill) {}
    int size() const { return n_; }
    int& operator()(int i, int j) { return cells_[static_cast<size_t>(i) * n_ + j]; }
    int operator()(int i, int j) const { return cells_[static_cast<size_t>(i) * n_ + j]; }

private:
    int n_;
    std::vector<int> cells_;
};

// No path between two nodes, in a table of path lengths.
constexpr int kNoPath = 999;

// Shortest paths in links (Floyd-Warshall) on a table that holds 1 for a
// link and kNoPath elsewhere; the diagonal becomes 0.
void floyds(NodeTable& paths);

// The eigenvector centrality by power iteration from a vector of ones: each
// cycle multiplies by the adjacency, estimates the eigenvalue by the
// Rayleigh quotient and stops when it changes by at most 1e-5 relative (at
// most 100 cycles). The centrality is the last vector scaled to a largest
// component of 1.
struct PowerIteration {
    std::vector<double> centrality;
    int cycles = 1;
    double eigenvalue = 0, previous = 0;
};
PowerIteration PowerEigen(const NodeTable& adjacency);

struct NetworkNode {
    int resOrder = 0;             // the residue's order index in the model
    std::string label;            // residue name, chain and number, "%3s %s%4d"
    std::vector<int> neighbours;  // node indices, increasing
    double degree = 0, clustering = 0, closeness = 0, centrality = 0;
};

struct NetworkLink {
    int atom1 = 0, atom2 = 0;  // the first pair of chosen atoms that linked two residues
    double distance = 0;
};

struct Network {
    std::vector<NetworkNode> nodes;  // in residue order
    NodeTable adjacency;             // 1 linked, 0 not
    NodeTable paths;                 // shortest paths in links, kNoPath for none
    std::vector<NetworkLink> links;  // in the order found
    PowerIteration power;
    double totalPath = 0;  // the path lengths over every ordered pair, no path counted as 0
    double averageDegree = 0, clustering = 0, pathLength = 0, p = 0, q = 0;
};

// The network of a model's residues (waters and metals are no nodes) linked
// by the chosen atoms within the cut-off (Angstrom).
Network NetworkOf(int model, const std::string& choice, double cutoff);

// Computes and reports the network of a model: links with DEBUG above 0,
// neighbours, paths and the adjacency table with VERBOSE, the cycles of the
// power iteration, the ten residues of highest closeness and centrality and
// the summary. The choice is rewritten for the summary ("all heavy",
// "sidechain", "backbone "). Nothing happens for fewer than 2 residues.
void GetNetwork(int model, std::string& choice, float cutoff);

}  // namespace quillon
