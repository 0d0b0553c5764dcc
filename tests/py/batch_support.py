"""What the Python checks share: the program run in batch mode in a scratch
folder holding copies of data files, and the superposition the program
makes (each model moved by the mass-weighted centre of its N, CA and C
atoms, the rotation alone fitted by SVD)."""
import collections
import contextlib
import csv
import os
import re
import shutil
import subprocess
import sys
import tempfile

import numpy as np

# The exit status CTest reads as "skipped".
SKIPPED = 77


def gemmi_or_skip():
    """The gemmi module; where python3-gemmi is absent the check says so and
    ends skipped."""
    try:
        import gemmi
    except ImportError:
        print("python3-gemmi not installed: skipped")
        sys.exit(SKIPPED)
    return gemmi


def shared_data():
    """The folder of real data files beside the checkout (QUILLON_SHARED_DATA,
    found or given when the build is configured). Where it is absent the
    check says so, in the one wording every check uses, and ends skipped."""
    folder = os.environ.get("QUILLON_SHARED_DATA", "")
    if not folder or not os.path.isdir(folder):
        print("skipped: ../shared/data absent")
        sys.exit(SKIPPED)
    return folder


def built_with_sanitizers():
    """Whether the program under test was built with the sanitizers, which
    hold more memory and address space than the program itself."""
    return os.environ.get("QUILLON_SANITIZE", "OFF").upper() in ("ON", "1", "TRUE")


# The masses of the atoms a model is centred on.
MASS = {"N": 14.0067, "C": 12.0107, "O": 15.9994, "S": 32.065, "P": 30.97376, "H": 1.0079}
CENTRE_ATOMS = ("N", "CA", "C")


# The failures a check found, each said as it is found (fail); the check
# ends with status 1 when there are any.
failures = []


def fail(text):
    failures.append(text)
    print("FAIL: " + text)


def run_quillon(binary, lib, work, script, timeout=600):
    """`quillon -s` running the script in `work` with the library at `lib`:
    the finished process (returncode, stdout, stderr as text)."""
    env = dict(os.environ, OrvelPATH=lib)
    return subprocess.run([binary, "-s"], input=script, cwd=work, env=env, capture_output=True, text=True,
                          errors="replace", timeout=timeout)


def run_batch(binary, lib, work, script, timeout=600, status=0):
    """The output of `quillon -s` running the script in `work`; the run must
    end with `status` (0: no command failed)."""
    done = run_quillon(binary, lib, work, script, timeout)
    assert done.returncode == status, (done.returncode, done.stdout[-3000:], done.stderr[-2000:])
    return done.stdout


@contextlib.contextmanager
def scratch(data, *names):
    """A fresh folder holding copies of the named files of `data`, removed
    after use."""
    work = tempfile.mkdtemp(prefix="quillon-py-")
    try:
        for name in names:
            shutil.copy(os.path.join(data, name), work)
        yield work
    finally:
        shutil.rmtree(work)


def run_on_copies(binary, lib, paths, script, keep=lambda name: False, timeout=600):
    """`quillon -s` running the script in a fresh folder holding copies of
    the files `paths`: its exit status, its output and {name: text} of the
    files left there whose names `keep` takes."""
    with scratch("", *paths) as work:
        done = run_quillon(binary, lib, work, script, timeout)
        files = {n: open(os.path.join(work, n), errors="replace").read() for n in os.listdir(work) if keep(n)}
        return done.returncode, done.stdout, files


def coords_dump(tool, lib, path, star=False):
    """The atoms of the models the dump tool (tests/tools/coords_dump) reads
    from an mmCIF file, or with `star` an NMR-STAR file's conformer frames,
    by model slot (0 the working slot): (chain, residue number, residue
    name, atom name, the row's atom name, x, y, z)."""
    out = subprocess.run([tool, path] + (["star"] if star else []), env=dict(os.environ, OrvelPATH=lib),
                         capture_output=True, text=True, errors="replace", timeout=600).stdout
    models = {}
    for line in out.splitlines():
        if line.startswith("@ "):
            f = line.split()
            models.setdefault(int(f[1]), []).append(
                (f[2], int(f[3]), f[4], f[5], f[6], float(f[7]), float(f[8]), float(f[9])))
    return models


def write_first_model(source, target):
    """Writes the atom lines of the first model of the PDB file `source` into
    the file `target`; the lines."""
    lines = []
    with open(source) as f:
        for line in f:
            if line.startswith("ENDMDL"):
                break
            if line.startswith(("ATOM", "HETATM")):
                lines.append(line)
    with open(target, "w") as out:
        out.writelines(lines)
    return lines


def weighted_centre(atoms, keys, name=lambda k: k[-1]):
    """The mass-weighted centre of the atoms of `keys`; `name` gives the atom
    name of a key (by default its last part)."""
    weights = np.array([MASS[name(k)[0]] for k in keys])
    xyz = np.array([atoms[k] for k in keys])
    return (weights[:, None] * xyz).sum(axis=0) / weights.sum()


def rotation(reference, moved, keys):
    """The rotation (no reflection) that takes the moved atoms of `keys`
    best onto the reference; positions are row vectors (p @ rotation)."""
    p = np.array([moved[k] for k in keys])
    q = np.array([reference[k] for k in keys])
    u, _, vt = np.linalg.svd(p.T @ q)
    d = np.sign(np.linalg.det(u @ vt))
    return u @ np.diag([1.0, 1.0, d]) @ vt


def rms(reference, moved, keys):
    return float(np.sqrt(np.mean([((moved[k] - reference[k]) ** 2).sum() for k in keys])))


def fitted_rmsd(reference, moved, keys):
    """The RMSD of the atoms of `keys` after the best rotation."""
    r = rotation(reference, moved, keys)
    return rms(reference, {k: moved[k] @ r for k in keys}, keys)


def models_of(text):
    """The ATOM lines of each MODEL of a PDB text."""
    models, current = [], None
    for line in text.splitlines():
        if line.startswith("MODEL"):
            current = []
        elif line.startswith("ENDMDL"):
            models.append(current)
            current = None
        elif line.startswith(("ATOM", "HETATM")) and current is not None:
            current.append(line)
    return models


def atoms_of(lines):
    """{(chain, residue number, atom name): (element, position)}."""
    atoms = {}
    for line in lines:
        name = line[12:16].strip()
        element = line[76:78].strip() or name[0]
        # The first atom of a name, as the program pairs them.
        atoms.setdefault((line[21], int(line[22:26]), name),
                         (element, np.array([float(line[30:38]), float(line[38:46]), float(line[46:54])])))
    return atoms


def paired_fit_rmsd(reference, moved, wanted):
    """The RMSD of the least-squares fit over the atoms `wanted` that both
    hold (keys of atoms_of): both sets centred on the mass-weighted centre of
    the paired atoms, the rotation fitted by SVD."""
    keys = [k for k in moved if k in reference and wanted(k[2], moved[k][0])]
    mass = np.array([MASS[moved[k][0]] for k in keys])
    p = np.array([moved[k][1] for k in keys])
    q = np.array([reference[k][1] for k in keys])
    p = p - (mass[:, None] * p).sum(axis=0) / mass.sum()
    q = q - (mass[:, None] * q).sum(axis=0) / mass.sum()
    u, _, vt = np.linalg.svd(p.T @ q)
    d = np.sign(np.linalg.det(u @ vt))
    rotated = p @ (u @ np.diag([1.0, 1.0, d]) @ vt)
    return float(np.sqrt(((rotated - q) ** 2).sum(axis=1).mean()))


def rmsd_table_of(text, n):
    """The rows of a printed RMSD table of n models after its title:
    {row: [n cells of six characters]}."""
    start = text.index("(up diagonal--backbone, below diagonal--all heavy)")
    lines = text[start:].splitlines()[3:]
    rows = {}
    for line in lines:
        if not re.match(r"^ +\d+", line):
            break
        rows[int(line[:4])] = [line[4 + 6 * c:10 + 6 * c].ljust(6) for c in range(n)]
    return rows


def gromacs_pairs(text):
    """[set of (atom, atom)] of the distance restraints of a GROMACS file,
    one set of atom pairs per label, by label."""
    pairs = {}
    for line in text.splitlines():
        fields = line.split()
        if len(fields) > 4 and fields[0].isdigit():
            pairs.setdefault(int(fields[3]), set()).add((int(fields[0]), int(fields[1])))
    return [pairs[label] for label in sorted(pairs)]


def amber_sides(text):
    """[(side 1, side 2)] of the &rst namelists of an AMBER file: iat, or the
    igr lists where iat is -1, each side sorted."""
    sides = []
    for namelist in re.findall(r"&rst(.*?)/", text, re.S):
        def numbers(key):
            found = re.search(key + r"=([-\d ,\n]*)", namelist)
            return [int(x) for x in re.findall(r"-?\d+", found.group(1))] if found else []

        i, j = numbers("iat")[:2]
        sides.append((sorted(numbers("igr1")) if i == -1 else [i], sorted(numbers("igr2")) if j == -1 else [j]))
    return sides


def category_rows(path, category, columns):
    """The rows of every loop of a category (say "_nef_distance_restraint")
    of a NEF or NMR-STAR file as gemmi reads it, in its save frames or
    outside them: a tuple of the values of the named columns, unquoted, per
    row."""
    gemmi = gemmi_or_skip()
    block = gemmi.cif.read(path).sole_block()
    holders = [block] + [item.frame for item in block if item.frame is not None]
    return [tuple(gemmi.cif.as_string(v) for v in r) for h in holders for r in h.find(category + ".", columns)]


def frame_rows(path, category, tags):
    """The rows of the loops of `category` (say "_Atom_chem_shift.") in the
    save frames of a STAR file, each a list of the values of `tags`. gemmi
    takes no frame references ($entity_1, as deposited): they are quoted
    first."""
    gemmi = gemmi_or_skip()
    text = re.sub(r"(?<=\s)(\$\S+)", r"'\1'", open(path).read())
    rows = []
    for block in gemmi.cif.read_string(text):
        for item in block:
            if item.frame is not None:
                rows += [[row.str(k) for k in range(len(tags))] for row in item.frame.find(category, tags)]
    return rows


def residue_atoms(data):
    """{residue: IUPAC names of its atoms} of the public nomenclature table
    beside the test data folder `data` (tests/lib_data/nomenclature.tsv);
    the terminal atoms of ANY belong to every residue."""
    names = collections.defaultdict(set)
    with open(os.path.join(os.path.dirname(os.path.abspath(data)), "lib_data", "nomenclature.tsv")) as f:
        for row in csv.DictReader(f, delimiter="\t"):
            if row["kind"] in ("heavy", "H") and row["IUPAC"]:
                names[row["residue"]].add(row["IUPAC"])
    for residue in list(names):
        names[residue] |= names["ANY"]
    return names


def loop_rows(path, category):
    """The rows of every loop of a category of a NEF file, as {item: value}
    (values hold no blanks in these files)."""
    rows, tags, state = [], [], None
    for line in open(path):
        words = line.split()
        if not words or words[0].startswith("#"):
            continue
        if words[0] == "loop_":
            tags, state = [], "tags"
        elif state == "tags" and words[0].startswith("_"):
            tags.append(words[0])
        elif state in ("tags", "rows") and words[0] == "stop_":
            state = None
        elif state in ("tags", "rows"):
            state = "rows"
            if tags and tags[0].startswith(category + "."):
                rows.append(dict(zip((t.split(".", 1)[1] for t in tags), words)))
    return rows


def noe_atoms(out):
    """[(side-1 atom indices, side-2 atom indices)] of `see noes iat`, in
    the order of the restraints, every group of a side together, sorted."""
    found = re.findall(r"\d+\s+atom1\(\d+\): (?:\([^)]*\))+ \[([^]]*)\]\n\s+atom2\(\d+\): (?:\([^)]*\))+ \[([^]]*)\]",
                       out)
    return [(sorted(map(int, re.findall(r"\d+", a))), sorted(map(int, re.findall(r"\d+", b)))) for a, b in found]


def noe_distances(out):
    """{restraint: [its distance in each model]} of `see noes METHOD`: the
    distances end the last line of each restraint's lines."""
    distances, current = {}, None
    for line in out.splitlines():
        start = re.match(r"^\s*(\d+)->", line)
        if start:
            current = int(start.group(1))
        values = re.search(r"\]((?:\s+\d+\.\d+)+)\s*$", line)
        if current is not None and values:
            distances[current] = [float(v) for v in values.group(1).split()]
    return distances
