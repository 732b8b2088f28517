* Subcircuits of the switch library.

* Current-controlled switch: + to - closes (1 ohm) as the current from P to N rises past 0.6 mA
* and opens (1 megohm) as it falls back past 0.4 mA.
.SUBCKT ISWITCH SP SM CP CN
VSENSE CP CN 0
W1 SP SM VSENSE CURRENTSW
.ENDS
.MODEL CURRENTSW CSW IT=0.5m IH=0.1m RON=1 ROFF=1Meg

* Relay: coil C1-C2 of 500 ohms and 100 mH whose current, sensed by VSENSE, throws the contact
* COM from NC to NO above 6 mA (back below 4 mA).
.SUBCKT RELAY C1 C2 COM NO NC
RCOIL C1 1 500
LCOIL 1 2 100m
VSENSE 2 C2 0
W1 COM NO VSENSE PULLIN
W2 NC COM VSENSE DROPOUT
.ENDS
.MODEL PULLIN CSW IT=5m IH=1m RON=50m ROFF=1G
.MODEL DROPOUT CSW IT=5m IH=1m RON=1G ROFF=50m
