#!/bin/csh -f
# Lists the restraint violations of every annealed structure of the CONGEN
# job, segment MOLE_ID. Start it in the folder where the job was written,
# with the folder of the structures as its argument (by default this one):
# the report of each structure is written beside it, as its name ending in
# .chk.
#
# program: the CONGEN program as it is started here
# CGDATA:  must name the folder of CONGEN's force-field files
set program = congen
set folder = .
if ($#argv > 0) set folder = "$1"

if (! $?CGDATA) then
    echo "CGDATA must name the folder of the CONGEN force-field files"
    exit 1
endif
setenv TOPOL `pwd`
set found = 0
foreach crd ($folder/MOLECULAUSUARIO_[0-9]*.crd)
    cp $crd chk_MOLECULAUSUARIO.crd || exit 1
    $program < chk_MOLECULAUSUARIO_0.inp > $crd:r.chk
    echo "segment MOLE_ID: $crd checked, report $crd:r.chk"
    @ found++
end
rm -f chk_MOLECULAUSUARIO.crd
if ($found == 0) echo "no structure MOLECULAUSUARIO_N.crd in $folder"
