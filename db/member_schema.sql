-- Member database of Orvia Nova: members, schools, competition classes, operator accounts.
-- Statements end with ";"; the trigger body is enclosed by SET TERM as isql-fb expects.

CREATE SEQUENCE GEN_ID_ISC;
CREATE SEQUENCE GEN_SCU;

CREATE TABLE ISC (
  COGN       VARCHAR(50),
  NOME       VARCHAR(50),
  CF         VARCHAR(50),
  SESSO      CHAR(1),
  NDATA      DATE,
  NCOM       VARCHAR(50),
  NPROV      CHAR(2),
  IND        VARCHAR(80),
  RCOM       VARCHAR(50),
  CAP        CHAR(5),
  RPROV      CHAR(2),
  TEL        VARCHAR(15),
  CELL       VARCHAR(15),
  EMAIL      VARCHAR(50),
  CODMAT     CHAR(4),
  RUOLO      CHAR(4),
  ENTE       VARCHAR(12),
  ISCDATA    DATE,
  MODDATA    DATE,
  MODDATA2   DATE,
  SEDE       VARCHAR(50),
  NOTE       VARCHAR(200),
  SETTORE    VARCHAR(8),
  PROV       CHAR(2),
  STATO      CHAR(1),
  USN        VARCHAR(8),
  PSW        VARCHAR(8),
  ABI        CHAR(2),
  COMUNE     VARCHAR(30),
  L1         VARCHAR(16),
  L2         VARCHAR(16),
  L3         VARCHAR(16),
  L4         VARCHAR(16),
  L5         VARCHAR(16),
  L6         VARCHAR(16),
  L7         VARCHAR(16),
  L8         VARCHAR(16),
  UFF        VARCHAR(50),
  NUM        VARCHAR(10),
  MAT        VARCHAR(20),
  QUALIFICA  VARCHAR(40),
  DENSIDI    VARCHAR(200),
  GRADO      VARCHAR(20),
  PAGANTE    CHAR(2),
  NAS        CHAR(1),
  ID         INTEGER NOT NULL,
  CONSTRAINT PK_ISC PRIMARY KEY (ID),
  -- Members without credentials (USN or PSW null) never collide with each other.
  CONSTRAINT UQ_ISC_CREDENZIALI UNIQUE (USN, PSW)
);

-- Imports look members up by tax code.
CREATE INDEX IDX_ISC_CF ON ISC (CF);
-- Every member view is ordered by surname and name: the engine walks this index and hands
-- out the first rows at once, instead of sorting the whole table before the first one.
-- ID last keeps members with the same surname and name in the order they were entered.
CREATE INDEX IDX_ISC_COGN_NOME ON ISC (COGN, NOME, ID);

SET TERM ^ ;
CREATE TRIGGER ISC_BI FOR ISC ACTIVE BEFORE INSERT POSITION 0 AS
BEGIN
  IF (NEW.ID IS NULL) THEN
    NEW.ID = GEN_ID(GEN_ID_ISC, 1);
END^
SET TERM ; ^

CREATE TABLE SCU (
  COD     CHAR(1),
  NOME    VARCHAR(40),
  TIPO    VARCHAR(10),
  UFF     VARCHAR(50),
  COMUNE  VARCHAR(30),
  MAIL    VARCHAR(50),
  PEC     VARCHAR(50),
  IND     VARCHAR(50),
  TEL     VARCHAR(20),
  DS      VARCHAR(50),
  DSREG   VARCHAR(50),
  ID      SMALLINT NOT NULL,
  CONSTRAINT PK_SCU PRIMARY KEY (ID)
);

-- The schools' lists are ordered by name, the school picker by municipality.
CREATE INDEX IDX_SCU_NOME ON SCU (NOME, ID);
CREATE INDEX IDX_SCU_COMUNE ON SCU (COMUNE, ID);

CREATE TABLE CLA (
  SIDI  CHAR(4) NOT NULL,
  GRA   CHAR(1) NOT NULL,
  DEN   VARCHAR(200),
  CONSTRAINT PK_CLA PRIMARY KEY (SIDI)
);

-- The classes' list order.
CREATE INDEX IDX_CLA_SIDI_GRA ON CLA (SIDI, GRA);

CREATE TABLE UTN (
  USN  VARCHAR(8) NOT NULL,
  PSW  VARCHAR(8) NOT NULL,
  LEV  CHAR(1) NOT NULL,
  CONSTRAINT PK_UTN PRIMARY KEY (USN, PSW)
);

INSERT INTO UTN (USN, PSW, LEV) VALUES ('admin', 'wisp', 'A');
COMMIT;
