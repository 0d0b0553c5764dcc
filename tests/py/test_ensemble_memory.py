"""An ensemble held in the memory its atoms need: `read pdb` of the 20
models of 6QF8 repeated to 400 and to 800 models, whose peak resident memory
(from wait4) grows by at most 250 bytes per atom read (a model's atom lines
are shared with the model before it when they differ only in their
coordinates, and the texts every model repeats are held once); `read mmcif`
of the same models as mmCIF (written by gemmi) the same, and its peak at
most 1.1 times the PDB read's, since an ensemble read is the same whatever
its form (the file is read a piece at a time, and the models' rows that
differ only in serials, coordinates and model numbers share one table); and
the models of 6QF8 written back with `write allmo`, each with its own
coordinates and names, checked against gemmi reading the file.

Usage: test_ensemble_memory.py QUILLON_BINARY LIB_DIR DATA_DIR"""
import os
import subprocess
import sys

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
from batch_support import built_with_sanitizers, gemmi_or_skip, models_of, run_batch, scratch  # noqa: E402

SOURCE = "6qf8_upload.pdb"
BYTES_PER_ATOM = 250


def repeated(source, target, count):
    """Writes the models of a PDB file repeated up to `count` models; the
    atoms of one model."""
    with open(source) as f:
        models = models_of(f.read())
    with open(target, "w") as out:
        for k in range(count):
            out.write("MODEL     %4d\n" % (k + 1))
            out.writelines(line + "\n" for line in models[k % len(models)])
            out.write("ENDMDL\n")
        out.write("END\n")
    return len(models[0])


def peak_kb(binary, lib, work, script):
    """The peak resident memory of `quillon -s` running the script."""
    with subprocess.Popen([binary, "-s"], stdin=subprocess.PIPE, stdout=subprocess.DEVNULL,
                          stderr=subprocess.DEVNULL, cwd=work, env=dict(os.environ, OrvelPATH=lib),
                          text=True) as process:
        process.stdin.write(script)
        process.stdin.close()
        _, status, usage = os.wait4(process.pid, 0)
        process.returncode = os.waitstatus_to_exitcode(status)
    assert process.returncode == 0, process.returncode
    return usage.ru_maxrss


ATOM_SITE = ("group_PDB", "id", "type_symbol", "label_atom_id", "label_alt_id", "label_comp_id", "label_asym_id",
             "label_entity_id", "label_seq_id", "pdbx_PDB_ins_code", "Cartn_x", "Cartn_y", "Cartn_z", "occupancy",
             "B_iso_or_equiv", "pdbx_formal_charge", "auth_seq_id", "auth_comp_id", "auth_asym_id", "auth_atom_id",
             "pdbx_PDB_model_num")


def repeated_mmcif(source, target, count):
    """Writes the models of a PDB file repeated up to `count` models as an
    mmCIF atom-site loop in the archive's columns, the serials running on."""
    with open(source) as f:
        models = models_of(f.read())
    with open(target, "w") as out:
        out.write("data_ENSEMBLE\n_entry.id ENSEMBLE\nloop_\n")
        out.writelines("_atom_site.%s\n" % item for item in ATOM_SITE)
        serial = 0
        for k in range(count):
            for line in models[k % len(models)]:
                serial += 1
                name, residue, number = line[12:16].strip(), line[17:20].strip(), int(line[22:26])
                out.write("%s %d %s %s . %s A 1 %d ? %s %s %s 1.00 0.00 ? %d %s A %s %d\n" % (
                    line[:6].strip(), serial, line[76:78].strip() or name[0], name, residue, number,
                    line[30:38].strip(), line[38:46].strip(), line[46:54].strip(), number, residue, name, k + 1))
        out.write("#\n")


def check_memory(binary, lib, data):
    with scratch(data, SOURCE) as work:
        peaks = {}
        for count in (400, 800):
            name = "ensemble%d.pdb" % count
            atoms = repeated(os.path.join(work, SOURCE), os.path.join(work, name), count)
            peaks["pdb", count] = peak_kb(binary, lib, work, "read pdb %s\nquit\n" % name)
            repeated_mmcif(os.path.join(work, SOURCE), os.path.join(work, "ensemble%d.cif" % count), count)
            peaks["mmcif", count] = peak_kb(binary, lib, work, "read mmcif ensemble%d.cif\nquit\n" % count)
        for form in ("pdb", "mmcif"):
            per_atom = 1024.0 * (peaks[form, 800] - peaks[form, 400]) / (400 * atoms)
            print("read %s: peak %d kB at 400 models, %d kB at 800: %.0f bytes per atom"
                  % (form, peaks[form, 400], peaks[form, 800], per_atom))
            assert per_atom <= BYTES_PER_ATOM, (form, per_atom)
        assert peaks["mmcif", 800] <= 1.1 * peaks["pdb", 800], (peaks["mmcif", 800], peaks["pdb", 800])


def check_models_written(binary, lib, data):
    gemmi = gemmi_or_skip()
    st = gemmi.read_structure(os.path.join(data, SOURCE))
    with scratch(data, SOURCE) as work:
        run_batch(binary, lib, work, "read pdb %s\nwrite allmo out.pdb\nquit\n" % SOURCE)
        with open(os.path.join(work, "out.pdb")) as f:
            written = models_of(f.read())
    assert len(written) == len(st), (len(written), len(st))
    for model, lines in zip(st, written):
        expected = [(a.name, r.name, r.seqid.num, a.pos) for c in model for r in c for a in r]
        assert len(lines) == len(expected), (model.name, len(lines), len(expected))
        for line, (name, residue, number, pos) in zip(lines, expected):
            assert line[12:16].strip() == name and line[17:20].strip() == residue, (line, name, residue)
            assert int(line[22:26]) == number, (line, number)
            xyz = (float(line[30:38]), float(line[38:46]), float(line[46:54]))
            assert max(abs(xyz[0] - pos.x), abs(xyz[1] - pos.y), abs(xyz[2] - pos.z)) < 5e-4, (model.name, line)


def main():
    binary, lib, data = sys.argv[1:4]
    check_models_written(binary, lib, data)
    if built_with_sanitizers():
        print("built with the sanitizers, which hold more memory than the program: memory not measured")
    else:
        check_memory(binary, lib, data)
    print("ensemble memory: ok")


if __name__ == "__main__":
    main()
