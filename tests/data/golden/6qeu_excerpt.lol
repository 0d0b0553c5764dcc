#
# LOL file -- produced by Quillon [5.23.08 6000 models Thu Jul 13 17:35:26 UTC 2023] 
#
 38 CYS  HN     28 PHE  O      1.73   # tgt:  2.20  lo:  1.73  up:  2.70
 28 PHE  HN     38 CYS  O      1.73   # tgt:  2.20  lo:  1.73  up:  2.70
 67 GLN  HE21   67 GLN  HB3    1.97   # tgt:  3.48  lo:  1.97  up:  4.99
 67 GLN  HE21   67 GLN  HB2    0.00
 40 VAL  HN     41 ASP  HN     1.98   # tgt:  3.56  lo:  1.98  up:  5.14
 79 CYS  HN     80 LYS  HN     0.00
 45 ASP  HN     46 PHE  HE2    2.00   # tgt:  4.06  lo:  2.00  up:  6.12
 45 ASP  HN     46 PHE  HE1    0.00
 46 PHE  HN     46 PHE  HE2    0.00
 46 PHE  HN     46 PHE  HE1    0.00
 54 GLY  HN     67 GLN  HE22   1.99   # tgt:  3.76  lo:  1.99  up:  5.52
 53 GLY  HN     67 GLN  HE22   0.00
 67 GLN  HE22   67 GLN  HG2    1.89   # tgt:  3.05  lo:  1.89  up:  4.21
 67 GLN  HE21   67 GLN  HG3    1.97   # tgt:  3.52  lo:  1.97  up:  5.07
 57 VAL  HN     79 CYS  HN     1.98   # tgt:  3.59  lo:  1.98  up:  5.20
 57 VAL  HN     56 CYS  HN     1.96   # tgt:  3.44  lo:  1.96  up:  4.93
 57 VAL  HN     77 THR  HN     1.82   # tgt:  2.80  lo:  1.82  up:  3.79
