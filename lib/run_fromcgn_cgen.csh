#!/bin/csh -f
# Runs the simulated annealing of the CONGEN job, segment MOLE_ID, from the
# structures of an earlier CONGEN run: each start structure, a CONGEN card
# file MOLECULAUSUARIO_cgn_N.crd (N = 1, 2 ...) in the folder where the
# job was written, is annealed once; the results go to a folder beside
# the job's files. Check the settings below and the job's files before
# starting it there.
#
# program: the CONGEN program as it is started here
# CGDATA:  must name the folder of CONGEN's force-field files
set program = congen
set dire=`pwd`/MOLECULAUSUARIO

if (! $?CGDATA) then
    echo "CGDATA must name the folder of the CONGEN force-field files"
    exit 1
endif
mkdir -p $dire
cp MOLECULAUSUARIO.seq MOLECULAUSUARIO.w1.noe $dire || exit 1
cp MOLECULAUSUARIO_chiral.inp MOLECULAUSUARIO_sidechain_chiral.inp MOLECULAUSUARIO_omega.inp $dire || exit 1
if (-e MOLECULAUSUARIO.dihe) cp MOLECULAUSUARIO.dihe $dire
setenv TOPOL $dire

# Structure i starts from MOLECULAUSUARIO_cgn_i.crd, takes its own seed and
# names its files _i instead of _0.
set i = 1
while (-e MOLECULAUSUARIO_cgn_$i.crd)
    cp MOLECULAUSUARIO_cgn_$i.crd $dire/MOLECULAUSUARIO_start.crd
    sed -e "s/ISEED 314159/ISEED 314159$i/" -e "s/_0[.]/_$i./g" MOLECULAUSUARIO_0.inp > $dire/MOLECULAUSUARIO_$i.inp
    (cd $dire && $program < MOLECULAUSUARIO_$i.inp > MOLECULAUSUARIO_$i.out)
    echo "segment MOLE_ID, structure $i done: $dire/MOLECULAUSUARIO_$i.crd"
    @ i++
end
if ($i == 1) echo "no start structure MOLECULAUSUARIO_cgn_1.crd in `pwd`"
