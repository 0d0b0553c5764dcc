#
# LOL file -- produced by Quillon 
#
 38 CYS
         HN     28 PHE  O       1.7   # tgt:  2.20  lo:  1.73  up:  2.70
 28 PHE
         HN     38 CYS  O       1.7   # tgt:  2.20  lo:  1.73  up:  2.70
 67 GLN
         HE22   67 GLN  HG2     1.9   # tgt:  3.05  lo:  1.89  up:  4.21
         HE21   67 GLN  HG3     2.0   # tgt:  3.52  lo:  1.97  up:  5.07
 57 VAL
         HN     79 CYS  HN      2.0   # tgt:  3.59  lo:  1.98  up:  5.20
         HN     56 CYS  HN      2.0   # tgt:  3.44  lo:  1.96  up:  4.93
         HN     77 THR  HN      1.8   # tgt:  2.80  lo:  1.82  up:  3.79
