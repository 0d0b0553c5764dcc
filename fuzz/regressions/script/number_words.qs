debug 5x
info 1e308
choose -1
copy 1 nan
move inf 2
initial 0x1
translate 1e308 1 1
random mode 99999999999
rotate x -400
rotate angle 10 1e39 10
align 1 2 5x
delete 1e308
delete 1 -1
order 1e308
hbond all -5 120
noes matrix 1 1e308
noes diff 1 2 -1
evaluate net 5 1e308
evaluate residue 5x
evaluate distance lower -1
homa t.pdb a.aln 100 1e308 1
see random 2147483648
select alat 9
select Bf 1e308
core -e nan
core -p 1
core foo
expand -bb core 5x
set exp core 1e308
set nmedia -5
set cutupl 1e39
set offset
99999
order
5x
hbond 1
-5
close 1
1e308
hyper 1
1e39
write exclude rmsd
nan
delete
1e308 2
