#!/bin/csh -f
# Runs the simulated annealing of the CONGEN job from extended chains: one
# structure for each random seed, in a folder of its own beside the job's
# files. Check the settings below and the job's files before starting it
# in the folder where the job was written.
#
# program: the CONGEN program as it is started here
# nstruct: the number of structures
# CGDATA:  must name the folder of CONGEN's force-field files
set program = congen
set nstruct = 20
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

# Structure i takes its own seed and names its files _i instead of _0.
set i = 1
while ($i <= $nstruct)
    sed -e "s/ISEED 314159/ISEED 314159$i/" -e "s/_0[.]/_$i./g" MOLECULAUSUARIO_0.inp > $dire/MOLECULAUSUARIO_$i.inp
    (cd $dire && $program < MOLECULAUSUARIO_$i.inp > MOLECULAUSUARIO_$i.out)
    echo "structure $i of $nstruct done: $dire/MOLECULAUSUARIO_$i.crd"
    @ i++
end
