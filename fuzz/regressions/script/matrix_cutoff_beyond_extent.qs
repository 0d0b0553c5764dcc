select * * *
noes matrix 0 1e308
*
noes matrix 2147483648 inf
*
noes matrix 1 nan
