~VERSION
 VERS. 2.0 : v
 WRAP. NO : w
~WELL
 STRT.FT 1 : s
 STOP.FT 2 : s
 STEP.FT 0 : s
 NULL. -999.25 : n
 WELL. W : w
~CURVE
 DEPT.FT : d
 GR.GAPI : g
 ILD.OHMM : r
~A
5 -999.25 -999.25
