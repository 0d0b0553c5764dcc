"""The peer of fit_table_bench: gemmi in Python measures what `fitt table`
does, the RMSD of every pair of models of an ensemble as they stand, over
the main chain (N, CA, C) and over the heavy atoms (every atom of the
models with their hydrogens removed), with calculate_current_rmsd. The
models of the PDB file are repeated up to the model count, as the bench
repeats them. Prints the CPU median of the runs in seconds.

Usage: fit_table_peer.py FILE.pdb [MODELS=30 [RUNS=7]]"""
import gemmi
from peer_timing import ensemble_arguments, print_cpu_median


def repeated_structure(path, count):
    read = gemmi.read_structure(path)
    st = gemmi.Structure()
    for k in range(count):
        model = read[k % len(read)].clone()
        model.name = str(k + 1)
        st.add_model(model)
    st.setup_entities()
    return st


def pairwise(st, select):
    ptype = st[0][0].get_polymer().check_polymer_type()
    spans = [model[0].get_polymer() for model in st]
    return [gemmi.calculate_current_rmsd(spans[i], spans[j], ptype, select).rmsd
            for i in range(len(spans)) for j in range(i + 1, len(spans))]


def main():
    path, count, runs = ensemble_arguments()
    st = repeated_structure(path, count)
    heavy = st.clone()
    heavy.remove_hydrogens()
    print_cpu_median(lambda: (pairwise(st, gemmi.SupSelect.MainChain), pairwise(heavy, gemmi.SupSelect.All)), runs)


if __name__ == "__main__":
    main()
