/*
 * Builds a contact graph over the residues of one model and reports its measures. makeNodes gives
 * each residue one node, in the order of each residue's first atom, and maps residue order indices
 * to nodes. linkResidues then sets adjacency and path length 1 for residues whose chosen atoms lie
 * within the cut-off. Degree and clustering are read from the adjacency, Floyd-Warshall turns the
 * path table into shortest paths for closeness, and power iteration gives eigenvector centrality.
 * NetworkOf must size both tables before linking, and GetNetwork prints the result.
 */
#include "structure/network.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstring>
#include <numeric>
#include <strings.h>

#include "model/gathered_coords.h"
#include "core/neighbour_grid.h"
#include "model/state.h"
#include "core/text.h"

namespace quillon {

namespace {

// The power iteration stops when the eigenvalue changes by no more than
// this, relative, or after this many cycles.
constexpr double kConverged = 1e-5;
constexpr int kMaxCycles = 100;
// How many residues each ranking lists.
constexpr int kRanked = 10;

bool contains(const char* text, const char* part) { return std::strstr(text, part) != nullptr; }

// Case-insensitive substring test, comparing bytes through unsigned char so that std::tolower
// never sees a negative value.
bool containsNoCase(const std::string& text, const std::string& part) {
    return std::search(text.begin(), text.end(), part.begin(), part.end(), [](char a, char b) {
               return std::tolower(static_cast<unsigned char>(a)) == std::tolower(static_cast<unsigned char>(b));
           }) != text.end();
}

// Waters and metals are no nodes of the network.
bool outsideNetwork(const PDBRecord& a) { return contains(a.resName, "HOH") || contains(a.atomType, "metal"); }

// The residue name must be exactly GLY, but the atom name need only contain CA.
bool glycineCa(const PDBRecord& a) { return std::strcmp(a.resName, "GLY") == 0 && contains(a.atomName, "CA"); }

// Nodes for the residues of the model in residue order, and the node of
// each residue order index (-1: none).
void makeNodes(const ModelRecord& m, Network& net, std::vector<int>& nodeOfResidue) {
    // Atom records run from 1 to natoms inclusive.
    for (int i = 1; i <= m.natoms; ++i) {
        const PDBRecord& a = m.PDB[i];
        if (outsideNetwork(a) || a.resIndex < 0) continue;
        // Grows the map on demand, filling gaps with -1 for residue indices that have no node.
        if (static_cast<size_t>(a.resIndex) >= nodeOfResidue.size()) nodeOfResidue.resize(a.resIndex + 1, -1);
        // Only a residue's first atom creates its node, so each residue gets one node.
        if (nodeOfResidue[a.resIndex] >= 0) continue;
        nodeOfResidue[a.resIndex] = static_cast<int>(net.nodes.size());
        NetworkNode node;
        node.resOrder = a.resIndex;
        node.label = Formatted("%3s %s%4d", a.resName.c_str(), a.chain.c_str(), a.resNum);
        net.nodes.push_back(node);
    }
}

// Links the residues of every pair of chosen atoms of different residues
// within the cut-off, found on a grid over the chosen atoms.
void linkResidues(int model, const std::string& choice, double cutoff, const std::vector<int>& nodeOfResidue,
                  Network& net) {
    const ModelRecord& m = MODELS[model];
    std::vector<int> chosen;
    for (int i = 1; i <= m.natoms; ++i)
        if (topick(choice, m.PDB[i])) chosen.push_back(i);
    // Grid indices refer to positions in `chosen`, not to atom numbers; the cell size is at least
    // 1 Angstrom.
    const NeighbourGrid grid(GatherCoordinates(model, chosen), std::max(cutoff, 1.0));
    for (const NearPair& p : grid.PairsWithin(cutoff)) {
        const int a = chosen[p.i], b = chosen[p.j];
        const int i = nodeOfResidue[m.PDB[a].resIndex], k = nodeOfResidue[m.PDB[b].resIndex];
        // Skips contacts within one residue and pairs already linked, so each residue pair is
        // linked once, by the first atom pair found.
        if (i == k || net.adjacency(i, k)) continue;
        net.adjacency(i, k) = net.adjacency(k, i) = 1;
        // Seeds the path table with 1 per link, the input floyds expects.
        net.paths(i, k) = net.paths(k, i) = 1;
        net.links.push_back({a, b, std::sqrt(p.d2)});
    }
}

// Degree is the neighbour count. Clustering is the fraction of neighbour pairs that are linked, so
// 3 neighbours with 1 link among them give 1/3 ≈ 0.333. A node with fewer than 2 neighbours keeps
// 0.
void degreeAndClustering(Network& net) {
    const int n = static_cast<int>(net.nodes.size());
    for (int i = 0; i < n; ++i) {
        NetworkNode& node = net.nodes[i];
        for (int j = 0; j < n; ++j)
            if (net.adjacency(i, j)) node.neighbours.push_back(j);
        const size_t m = node.neighbours.size();
        node.degree = static_cast<double>(m);
        if (m < 2) continue;
        int linked = 0;
        for (size_t a = 0; a < m; ++a)
            for (size_t b = a + 1; b < m; ++b) linked += net.adjacency(node.neighbours[a], node.neighbours[b]);
        node.clustering = linked / (m * (m - 1) / 2.0);
    }
}

// Closeness from the shortest paths, a missing path counted as length 0.
void closeness(Network& net) {
    const int n = static_cast<int>(net.nodes.size());
    for (int i = 0; i < n; ++i) {
        double sum = 0;
        for (int j = 0; j < n; ++j)
            if (j != i && net.paths(i, j) != kNoPath) sum += net.paths(i, j);
        // The threshold guards against dividing by a zero sum when a node reaches no other node.
        // Example: n=5 and paths 1,1,2,2 give sum 6, so closeness is 4/6 ≈ 0.667.
        net.nodes[i].closeness = sum > 1.0 / 1010 ? (n - 1) / sum : 0;
        net.totalPath += sum;
    }
}

// Averages degree and clustering over the nodes. The path length is the total over the n(n-1)
// ordered pairs. Example for q: n=100, <k>=10 and path length 3 give ln100/ln10 = 2, so q = 1.5.
void summarise(Network& net) {
    const double n = static_cast<double>(net.nodes.size());
    for (const NetworkNode& node : net.nodes) {
        net.averageDegree += node.degree / n;
        net.clustering += node.clustering / n;
    }
    net.pathLength = net.totalPath / (n * (n - 1));
    const double randomClustering = net.averageDegree / n;
    net.p = net.averageDegree / randomClustering;
    net.q = net.pathLength / (std::log(n) / std::log(net.averageDegree));
}

// ------------------------------------------------------------ report ---

void printLinks(int model, const Network& net) {
    const ModelRecord& m = MODELS[model];
    for (const NetworkLink& link : net.links) {
        const PDBRecord &a = m.PDB[link.atom1], &b = m.PDB[link.atom2];
        std::printf("\n Picking, %3s %s%3d%5s  %3s %s%3d%5s dist:%4.1f ", a.resName.c_str(), a.chain.c_str(), a.resNum,
                    a.atomName.c_str(), b.resName.c_str(), b.chain.c_str(), b.resNum, b.atomName.c_str(),
                    link.distance);
    }
}

// Nodes are shown by their residue order index.
void printNeighbours(const Network& net) {
    std::printf("\nRes.   N E I G H B O U R S");
    for (const NetworkNode& node : net.nodes) {
        std::printf("\n %3d", node.resOrder);
        for (int j : node.neighbours) std::printf(" %3d", net.nodes[j].resOrder);
    }
}

void printPaths(const Network& net) {
    const int n = static_cast<int>(net.nodes.size());
    std::printf("\n Shortest paths .. ");
    for (int i = 0; i < n; ++i) {
        std::printf("\n%3d:", net.nodes[i].resOrder);
        for (int j = 0; j < n; ++j)
            if (j != i) std::printf("%3d", net.paths(i, j));
    }
}

void printAdjacency(const Network& net) {
    const int n = static_cast<int>(net.nodes.size());
    std::printf("\n     ");
    // A ruler over the adjacency columns, marking every tenth with '|'.
    for (int i = 1; i <= n; ++i) std::putchar(i % 10 == 0 ? '|' : ' ');
    for (int i = 0; i < n; ++i) {
        const NetworkNode& node = net.nodes[i];
        std::printf("\n%4d ", node.resOrder);
        for (int j = 0; j < n; ++j) std::printf("%d", net.adjacency(i, j));
        std::printf(" %5.1f %5.2f %6.3f %6.3f", node.degree, node.clustering, node.closeness, node.centrality);
    }
}

// The nodes by decreasing value; equal values keep their node order.
std::vector<int> ranked(const Network& net, double NetworkNode::*value) {
    std::vector<int> order(net.nodes.size());
    std::iota(order.begin(), order.end(), 0);
    std::stable_sort(order.begin(), order.end(),
                     [&](int a, int b) { return net.nodes[a].*value > net.nodes[b].*value; });
    return order;
}

void printRankings(const Network& net) {
    const std::vector<int> close = ranked(net, &NetworkNode::closeness);
    const std::vector<int> central = ranked(net, &NetworkNode::centrality);
    std::printf("\n    --- Closeness: ---              --- Eigenvector: --- ");
    // Fewer than ten nodes shorten the ranking.
    const int shown = std::min(kRanked, static_cast<int>(net.nodes.size()));
    for (int r = 0; r < shown; ++r) {
        const NetworkNode &a = net.nodes[close[r]], &b = net.nodes[central[r]];
        std::printf("\n   %7.4f %4d [%s]        %7.4f %4d [%s]", a.closeness, a.resOrder, a.label.c_str(), b.centrality,
                    b.resOrder, b.label.c_str());
    }
    std::printf("\n");
}

void rewriteChoice(std::string& choice) {
    // The checks run in order, so a choice containing both "all" and "sid" becomes "all heavy";
    // any other choice is left as it is.
    if (choice.find("all") != std::string::npos) choice = "all heavy";
    else if (choice.find("sid") != std::string::npos)
        choice = "sidechain";
    else if (choice.find("bac") != std::string::npos)
        choice = "backbone ";
}

void printSummary(int model, const std::string& choice, float cutoff, const Network& net) {
    std::printf("\n --- Summary of network evalutation (%s atoms, model %2d, %.1f angstroms)", choice.c_str(),
                MODELS[model].serial, cutoff);
    std::printf("\n              Number of residues : %6d", static_cast<int>(net.nodes.size()));
    std::printf("\n           Average  Connectivity : %6.2f", net.averageDegree);
    std::printf("\n          Clustering coefficient : %6.2f", net.clustering);
    std::printf("\n      Characteristic path length : %6.2f", net.pathLength);
    std::printf("\n        SmallWorld    p = <k>/Cr : %6.2f", net.p);
    std::printf("\n        SmallWorld q = lnN/ln<k> : %6.2f", net.q);
    std::printf("\n\n");
}

}  // namespace

// Every atom must have "hea" in its type. "all" or "heav" is tested before "side" and "back", so
// "all side" picks heavy atoms. Any other text is matched as part of the atom name.
bool topick(const std::string& choice, const PDBRecord& atom) {
    if (contains(atom.resName, "HOH") || contains(atom.atomType, "meta") || !contains(atom.atomType, "hea"))
        return false;
    if (choice.find("all") != std::string::npos || choice.find("heav") != std::string::npos)
        return contains(atom.atomType, "heavy");
    if (choice.find("side") != std::string::npos) return glycineCa(atom) || contains(atom.atomClass, "side");
    if (choice.find("back") != std::string::npos) return contains(atom.atomClass, "back");
    return containsNoCase(atom.atomName.str(), choice) || glycineCa(atom);
}

// With k outermost, step k admits paths through nodes 0..k. Example: links 0-1 and 1-2 start
// paths(0,2) at 999, and k=1 lowers it to 1+1=2. Pairs that stay unconnected keep kNoPath.
void floyds(NodeTable& paths) {
    const int n = paths.size();
    for (int i = 0; i < n; ++i) paths(i, i) = 0;
    for (int k = 0; k < n; ++k)
        for (int i = 0; i < n; ++i)
            for (int j = 0; j < n; ++j)
                if (paths(i, k) + paths(k, j) < paths(i, j)) paths(i, j) = paths(i, k) + paths(k, j);
}

PowerIteration PowerEigen(const NodeTable& adjacency) {
    const int n = adjacency.size();
    PowerIteration r;
    std::vector<double> v(n, 1.0), w(n);
    while (true) {
        double vw = 0, vv = 0, largest = 0;
        // Computes w = A·v together with the two dot products of the Rayleigh quotient vw/vv and
        // w's largest component.
        for (int i = 0; i < n; ++i) {
            w[i] = 0;
            for (int j = 0; j < n; ++j)
                if (adjacency(i, j)) w[i] += v[j];
            vw += v[i] * w[i];
            vv += v[i] * v[i];
            largest = std::max(largest, w[i]);
        }
        r.eigenvalue = vw / vv;
        // The first cycle's previous estimate is 0: it never stops there.
        if (std::fabs(r.eigenvalue / r.previous - 1) <= kConverged) break;
        r.previous = r.eigenvalue;
        // Without a link the product vanishes: every centrality is 0.
        if (largest <= 0) {
            std::fill(v.begin(), v.end(), 0.0);
            break;
        }
        // Dividing by the largest component keeps every entry in [0,1], with a maximum of 1, so
        // the vector cannot overflow over the cycles.
        for (int i = 0; i < n; ++i) v[i] = w[i] / largest;
        // cycles starts at 1, so the loop ends once it passes kMaxCycles.
        if (++r.cycles > kMaxCycles) break;
    }
    // On convergence this is the vector scaled in the cycle before, the one whose product gave the
    // final eigenvalue.
    r.centrality = v;
    return r;
}

Network NetworkOf(int model, const std::string& choice, double cutoff) {
    Network net;
    std::vector<int> nodeOfResidue;
    makeNodes(MODELS[model], net, nodeOfResidue);
    const int n = static_cast<int>(net.nodes.size());
    // Both tables are sized before the early return, so a network of fewer than 2 nodes still has
    // square tables of matching size.
    net.adjacency = NodeTable(n, 0);
    net.paths = NodeTable(n, kNoPath);
    // With fewer than 2 nodes there are no links or measures; every summary value stays 0.
    if (n < 2) return net;
    linkResidues(model, choice, cutoff, nodeOfResidue, net);
    degreeAndClustering(net);
    floyds(net.paths);
    closeness(net);
    net.power = PowerEigen(net.adjacency);
    for (int i = 0; i < n; ++i) net.nodes[i].centrality = net.power.centrality[i];
    summarise(net);
    return net;
}

void GetNetwork(int model, std::string& choice, float cutoff) {
    // An out-of-range model index prints nothing.
    if (model < 0 || static_cast<size_t>(model) >= MODELS.size()) return;
    const Network net = NetworkOf(model, choice, cutoff);
    if (net.nodes.size() < 2) return;
    if (DEBUG > 0) printLinks(model, net);
    if (VERBOSE) printNeighbours(net);
    if (VERBOSE && DEBUG > 0) printPaths(net);
    // Shows the last estimate and the one before it, whose relative difference decided
    // convergence.
    std::printf("\n Cycles: %3d (convergency < %3d) Eigenval: %12.4e %12.4e ", net.power.cycles, kMaxCycles,
                net.power.eigenvalue, net.power.previous);
    if (VERBOSE) printAdjacency(net);
    printRankings(net);
    // Runs after NetworkOf has picked atoms with the original text; it changes the caller's
    // string.
    rewriteChoice(choice);
    printSummary(model, choice, cutoff, net);
}

}  // namespace quillon
