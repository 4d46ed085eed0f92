-- Creates and fills the IDMS explain table ACCESS_CODE. The options window
-- puts the qualified table name in place of <access_code> and runs the
-- statements, separated by semicolons, in the run window.
CREATE TABLE <access_code>
  (ACCESS_TYPE CHAR(2) NOT NULL,
   DESCRIPTION CHAR(60) NOT NULL);
INSERT INTO <access_code> VALUES ('AR', 'Area sweep');
INSERT INTO <access_code> VALUES ('CA', 'CALC key access');
INSERT INTO <access_code> VALUES ('IX', 'Index access');
INSERT INTO <access_code> VALUES ('IS', 'Index sweep');
INSERT INTO <access_code> VALUES ('SO', 'Set owner to member walk');
INSERT INTO <access_code> VALUES ('SM', 'Set member to owner walk');
INSERT INTO <access_code> VALUES ('DI', 'DBKEY direct access');
INSERT INTO <access_code> VALUES ('SR', 'Sort of the result');
INSERT INTO <access_code> VALUES ('PR', 'Procedure call');
INSERT INTO <access_code> VALUES ('TA', 'Table procedure access');
COMMIT;
