"""RDC restraints keep every value their rows give, as given, through NEF
and NMR-STAR: weight, value, uncertainty, lower and upper limits, linear
limits, scale and distance dependence, absent where the row gives none.

2l9r_rdc_limits.str (the molecular system and the two RDC lists of the
wwPDB's 2l9r.str, the first list's rows given limits, linear limits, values
of four decimals, an absent value and an absent uncertainty, and a C-CA
coupling) is read with read star and written as NEF and NMR-STAR; the NEF
file read back is written as NEF and NMR-STAR again. Read by gemmi, each
row of each file gives the text the input's row gives in every value
column. Before, `write nef` wrote no limits (5 rows), rounded the values to
three decimals (-6.5593 as -6.559) and wrote the absent value and
uncertainty as 0.000. Renumbered with a model (`renumber rdc`), the rows
keep their values; rescaled (`scale rdc`), the C-CA coupling's value and
limits are the input's times the C-CA factor, its lower and upper limits
swapped by the negative factor. The deposited 2l9r.str is checked alike.

Usage: test_rdc_values_kept.py QUILLON_BINARY LIB_DIR DATA_DIR"""
import os
import sys

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
from batch_support import gemmi_or_skip, run_batch, scratch  # noqa: E402

binary, lib, data = sys.argv[1:4]
gemmi = gemmi_or_skip()

# The value columns: the NEF item and the NMR-STAR item of each.
COLUMNS = [("weight", "Weight"), ("target_value", "Target_value"),
           ("target_value_uncertainty", "Target_value_uncertainty"), ("lower_linear_limit", "RDC_lower_linear_limit"),
           ("lower_limit", "RDC_lower_bound"), ("upper_limit", "RDC_upper_bound"),
           ("upper_linear_limit", "RDC_upper_linear_limit"), ("scale", "RDC_val_scale_factor"),
           ("distance_dependent", "RDC_distant_dependent")]
NEF = ("_nef_rdc_restraint.", "restraint_id", ["sequence_code_1", "atom_name_1"], [n for n, _ in COLUMNS])
STAR = ("_RDC_constraint.", "ID", ["Auth_seq_ID_1", "Auth_atom_ID_1"], [s for _, s in COLUMNS])
C_CA = -0.19838631


def rdc_rows(path, form):
    """{(list, restraint id): (residue, atom, [value texts])} of the RDC rows
    of a STAR file, "." where a row has no such column."""
    category, id_tag, atom_tags, value_tags = form
    rows = {}
    lists = 0
    for item in gemmi.cif.read(path).sole_block():
        if item.frame is None:
            continue
        table = item.frame.find_mmcif_category(category)
        if not len(table):
            continue
        lists += 1
        tags = [t[len(category):].lower() for t in table.tags]
        for row in table:
            text = dict(zip(tags, list(row)))
            atom = (int(text[atom_tags[0].lower()]), text[atom_tags[1].lower()])
            rows[(lists, int(text[id_tag.lower()]))] = (atom, [text.get(t.lower(), ".") for t in value_tags])
    return rows


def same_values(got, want, where, shift=0):
    """Every row of `want` in `got`, on its residue (moved by `shift`), with
    the value texts of `want`."""
    assert len(got) == len(want), (where, len(got), len(want))
    wrong = [(k, w, got.get(k)) for k, w in want.items()
             if got.get(k) != ((w[0][0] + shift, w[0][1]), w[1])]
    assert not wrong, (where, len(wrong), wrong[:3])


def check_entry(folder, name):
    with scratch(folder, name) as work:
        run_batch(binary, lib, work, "read star %s\nwrite nef o.nef\nwrite star o.str\nquit\n" % name)
        run_batch(binary, lib, work, "read nef o.nef\nwrite nef again.nef\nwrite star again.str\nquit\n")
        want = rdc_rows(os.path.join(work, name), STAR)
        for written, form in (("o.nef", NEF), ("o.str", STAR), ("again.nef", NEF), ("again.str", STAR)):
            same_values(rdc_rows(os.path.join(work, written), form), want, (name, written))
        print(name, len(want), "RDCs with every value as given through NEF and NMR-STAR")
        return want


def check_renumbered_and_scaled(want):
    folder = os.path.join(data, "star")
    with scratch(folder, "2l9r_rdc_limits.str") as work:
        model = os.path.join(data, "2l9r_model1.cif")
        run_batch(binary, lib, work, "read mmcif %s\nread star 2l9r_rdc_limits.str rdc\nrenumber rdc 111 *\n"
                  "write nef renumbered.nef\nquit\n" % model)
        same_values(rdc_rows(os.path.join(work, "renumbered.nef"), NEF), want, "renumbered", shift=110)
        run_batch(binary, lib, work, "read star 2l9r_rdc_limits.str\nscale rdc\nwrite nef scaled.nef\nquit\n")
        got = rdc_rows(os.path.join(work, "scaled.nef"), NEF)
        scaled = {k: v for k, v in want.items() if v[0][1] == "C"}
        assert len(scaled) == 1, scaled
        for key, (atom, values) in scaled.items():
            g = got[key][1]
            weight, target, error, lower_linear, lower, upper, upper_linear = (float(v) for v in values[:7])
            expected = [weight, target * C_CA, error, upper_linear * C_CA, upper * C_CA, lower * C_CA,
                        lower_linear * C_CA]
            assert all(abs(float(x) - e) < 1e-4 for x, e in zip(g[:7], expected)), (g, expected)
            assert g[7:] == values[7:], (g, values)
        same_values({k: v for k, v in got.items() if k not in scaled},
                    {k: v for k, v in want.items() if k not in scaled}, "scaled")
        print("renumbered and rescaled RDCs keep their values")


want = check_entry(os.path.join(data, "star"), "2l9r_rdc_limits.str")
check_renumbered_and_scaled(want)
check_entry(os.path.join(data, "star"), "2l9r.str")
