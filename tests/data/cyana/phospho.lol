# Lower distance limits
  2 PRO  HA   	  3 CYS  HN      1.80
  4 SER  HA   	  5 TPO  HN      1.80
  5 TPO  HN   	  5 TPO  HB      2.10
  5 TPO  HA   	  6 CYS  HN      1.80
  8 GLY  HN   	  9 IAS  HN      1.80
  9 IAS  HA   	 10 LEU  HN      1.80
  9 IAS  HB2  	 10 LEU  HN      1.80
203 LEU  HA   	204 SEP  HN      1.80
204 SEP  HN   	204 SEP  HB2     2.20
204 SEP  HB3  	205 LEU  HN      1.80
  6 CYS  HB2  	206 CYS  HB3     1.80
  7 GLU  HA   	207 HIS  HE1     1.80
  3 CYS  HA   	204 SEP  HA      2.40
