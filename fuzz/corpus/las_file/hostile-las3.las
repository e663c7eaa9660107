~Version
 VERS. 3.0 : v
~Well
 NULL. -999.25 : n
~Log_Definition
 DEPT.M : d
 GR.GAPI : g
~Log_Data
1,2
,,,
2,3
~Other_Data
x,y
