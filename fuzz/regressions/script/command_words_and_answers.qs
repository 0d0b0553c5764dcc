quit.tbl
exits
seeds
version.txt
helpme
relax
1
delete 2 5
relax
1
ramachandran
exit
hbond 2
author
hbond 2
3.5
version
noes matrix 1 5
see vars
noes foo
set foo 3
help se
help hbonds
restore foo
rdc foo
swap foo
change A
DEL 48
quit
version
