!BIOSYM archive 3
PBC=OFF
Discover frame
!DATE Thu Jan  1 00:00:00 2026
N        3.148000000    2.384000000    5.854000000 VAL  171    xx      N   0.000
CA       3.495000000    2.127000000    4.420000000 VAL  171    xx      C   0.000
HN1      3.148000000    2.384000000    5.854000000 NTER 171    xx      H   0.000
end
end
