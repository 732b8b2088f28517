* Op-amp macro-models of the op-amp library. Pins: inverting input, non-inverting input, output,
* positive supply, negative supply. A single pole sets the gain-bandwidth; diodes from the gain
* node hold the output about 1.5 V inside the supplies.

.SUBCKT OPAMP INN INP OUT VP VN
RIN INP INN 2Meg
RQ VP VN 20k
GIN 0 1 INP INN 100u
R1 1 0 1G
C1 1 0 15.9p
DP 1 2 DCLAMP
VP2 VP 2 2.1
DN 3 1 DCLAMP
VN3 3 VN 2.1
EOUT 4 0 1 0 1
ROUT 4 OUT 75
.ENDS

.SUBCKT OPAMPFAST INN INP OUT VP VN
RIN INP INN 1Meg
RQ VP VN 5k
GIN 0 1 INP INN 1m
R1 1 0 31.6Meg
C1 1 0 3.18p
DP 1 2 DCLAMP
VP2 VP 2 2.1
DN 3 1 DCLAMP
VN3 3 VN 2.1
EOUT 4 0 1 0 1
ROUT 4 OUT 25
.ENDS

.MODEL DCLAMP D IS=1f N=1
