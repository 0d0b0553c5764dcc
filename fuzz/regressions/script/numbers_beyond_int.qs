evaluate residue 2147483648
evaluate residue -2147483649
set occu 2147483648
set temp -1e300
select dom 2147483648
set exp core 2147483648
