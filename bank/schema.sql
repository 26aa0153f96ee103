-- 墨禾驾考 question bank: tables and views.
-- bankbuild runs this file on a new, empty, keyed database, then loads bank/questions/.
-- The program reads the views; it writes progress (isWrong, WrongTimes, isDid) and
-- exam scores to the physical tables.

-- Physical chapter tables: one per chapter (or vehicle chapter group).
CREATE TABLE tb_km1_chapter1 (
  id         INTEGER PRIMARY KEY,
  ChapterID  INTEGER NOT NULL DEFAULT 1,
  SpecialID  TEXT    NOT NULL DEFAULT '',
  Question   TEXT    NOT NULL DEFAULT '',
  OptionA    TEXT    NOT NULL DEFAULT '',
  OptionB    TEXT    NOT NULL DEFAULT '',
  OptionC    TEXT    NOT NULL DEFAULT '',
  OptionD    TEXT    NOT NULL DEFAULT '',
  Answer     TEXT    NOT NULL DEFAULT '',
  Analysis   TEXT    NOT NULL DEFAULT '',
  PicName    TEXT    NOT NULL DEFAULT '',
  isWrong    INTEGER NOT NULL DEFAULT 0,
  WrongTimes INTEGER DEFAULT 0,
  isDid      INTEGER NOT NULL DEFAULT 0,
  TableName  TEXT    NOT NULL DEFAULT 'tb_km1_chapter1'
);
CREATE TABLE tb_km1_chapter2 (
  id         INTEGER PRIMARY KEY,
  ChapterID  INTEGER NOT NULL DEFAULT 2,
  SpecialID  TEXT    NOT NULL DEFAULT '',
  Question   TEXT    NOT NULL DEFAULT '',
  OptionA    TEXT    NOT NULL DEFAULT '',
  OptionB    TEXT    NOT NULL DEFAULT '',
  OptionC    TEXT    NOT NULL DEFAULT '',
  OptionD    TEXT    NOT NULL DEFAULT '',
  Answer     TEXT    NOT NULL DEFAULT '',
  Analysis   TEXT    NOT NULL DEFAULT '',
  PicName    TEXT    NOT NULL DEFAULT '',
  isWrong    INTEGER NOT NULL DEFAULT 0,
  WrongTimes INTEGER DEFAULT 0,
  isDid      INTEGER NOT NULL DEFAULT 0,
  TableName  TEXT    NOT NULL DEFAULT 'tb_km1_chapter2'
);
CREATE TABLE tb_km1_chapter3 (
  id         INTEGER PRIMARY KEY,
  ChapterID  INTEGER NOT NULL DEFAULT 3,
  SpecialID  TEXT    NOT NULL DEFAULT '',
  Question   TEXT    NOT NULL DEFAULT '',
  OptionA    TEXT    NOT NULL DEFAULT '',
  OptionB    TEXT    NOT NULL DEFAULT '',
  OptionC    TEXT    NOT NULL DEFAULT '',
  OptionD    TEXT    NOT NULL DEFAULT '',
  Answer     TEXT    NOT NULL DEFAULT '',
  Analysis   TEXT    NOT NULL DEFAULT '',
  PicName    TEXT    NOT NULL DEFAULT '',
  isWrong    INTEGER NOT NULL DEFAULT 0,
  WrongTimes INTEGER DEFAULT 0,
  isDid      INTEGER NOT NULL DEFAULT 0,
  TableName  TEXT    NOT NULL DEFAULT 'tb_km1_chapter3'
);
CREATE TABLE tb_km1_chapter4 (
  id         INTEGER PRIMARY KEY,
  ChapterID  INTEGER NOT NULL DEFAULT 4,
  SpecialID  TEXT    NOT NULL DEFAULT '',
  Question   TEXT    NOT NULL DEFAULT '',
  OptionA    TEXT    NOT NULL DEFAULT '',
  OptionB    TEXT    NOT NULL DEFAULT '',
  OptionC    TEXT    NOT NULL DEFAULT '',
  OptionD    TEXT    NOT NULL DEFAULT '',
  Answer     TEXT    NOT NULL DEFAULT '',
  Analysis   TEXT    NOT NULL DEFAULT '',
  PicName    TEXT    NOT NULL DEFAULT '',
  isWrong    INTEGER NOT NULL DEFAULT 0,
  WrongTimes INTEGER DEFAULT 0,
  isDid      INTEGER NOT NULL DEFAULT 0,
  TableName  TEXT    NOT NULL DEFAULT 'tb_km1_chapter4'
);
CREATE TABLE tb_km1_chapter5_keche (
  id         INTEGER PRIMARY KEY,
  ChapterID  INTEGER NOT NULL DEFAULT 5,
  SpecialID  TEXT    NOT NULL DEFAULT '',
  Question   TEXT    NOT NULL DEFAULT '',
  OptionA    TEXT    NOT NULL DEFAULT '',
  OptionB    TEXT    NOT NULL DEFAULT '',
  OptionC    TEXT    NOT NULL DEFAULT '',
  OptionD    TEXT    NOT NULL DEFAULT '',
  Answer     TEXT    NOT NULL DEFAULT '',
  Analysis   TEXT    NOT NULL DEFAULT '',
  PicName    TEXT    NOT NULL DEFAULT '',
  isWrong    INTEGER NOT NULL DEFAULT 0,
  WrongTimes INTEGER DEFAULT 0,
  isDid      INTEGER NOT NULL DEFAULT 0,
  TableName  TEXT    NOT NULL DEFAULT 'tb_km1_chapter5_keche'
);
CREATE TABLE tb_km1_chapter6_huoche (
  id         INTEGER PRIMARY KEY,
  ChapterID  INTEGER NOT NULL DEFAULT 5,
  SpecialID  TEXT    NOT NULL DEFAULT '',
  Question   TEXT    NOT NULL DEFAULT '',
  OptionA    TEXT    NOT NULL DEFAULT '',
  OptionB    TEXT    NOT NULL DEFAULT '',
  OptionC    TEXT    NOT NULL DEFAULT '',
  OptionD    TEXT    NOT NULL DEFAULT '',
  Answer     TEXT    NOT NULL DEFAULT '',
  Analysis   TEXT    NOT NULL DEFAULT '',
  PicName    TEXT    NOT NULL DEFAULT '',
  isWrong    INTEGER NOT NULL DEFAULT 0,
  WrongTimes INTEGER DEFAULT 0,
  isDid      INTEGER NOT NULL DEFAULT 0,
  TableName  TEXT    NOT NULL DEFAULT 'tb_km1_chapter6_huoche'
);
CREATE TABLE tb_km1_chapter7_motuo (
  id         INTEGER PRIMARY KEY,
  ChapterID  INTEGER NOT NULL DEFAULT 5,
  SpecialID  TEXT    NOT NULL DEFAULT '',
  Question   TEXT    NOT NULL DEFAULT '',
  OptionA    TEXT    NOT NULL DEFAULT '',
  OptionB    TEXT    NOT NULL DEFAULT '',
  OptionC    TEXT    NOT NULL DEFAULT '',
  OptionD    TEXT    NOT NULL DEFAULT '',
  Answer     TEXT    NOT NULL DEFAULT '',
  Analysis   TEXT    NOT NULL DEFAULT '',
  PicName    TEXT    NOT NULL DEFAULT '',
  isWrong    INTEGER NOT NULL DEFAULT 0,
  WrongTimes INTEGER DEFAULT 0,
  isDid      INTEGER NOT NULL DEFAULT 0,
  TableName  TEXT    NOT NULL DEFAULT 'tb_km1_chapter7_motuo'
);
CREATE TABLE tb_km4_chapter1 (
  id         INTEGER PRIMARY KEY,
  ChapterID  INTEGER NOT NULL DEFAULT 1,
  SpecialID  TEXT    NOT NULL DEFAULT '',
  Question   TEXT    NOT NULL DEFAULT '',
  OptionA    TEXT    NOT NULL DEFAULT '',
  OptionB    TEXT    NOT NULL DEFAULT '',
  OptionC    TEXT    NOT NULL DEFAULT '',
  OptionD    TEXT    NOT NULL DEFAULT '',
  Answer     TEXT    NOT NULL DEFAULT '',
  Analysis   TEXT    NOT NULL DEFAULT '',
  PicName    TEXT    NOT NULL DEFAULT '',
  isWrong    INTEGER NOT NULL DEFAULT 0,
  WrongTimes INTEGER DEFAULT 0,
  isDid      INTEGER NOT NULL DEFAULT 0,
  TableName  TEXT    NOT NULL DEFAULT 'tb_km4_chapter1'
);
CREATE TABLE tb_km4_chapter2 (
  id         INTEGER PRIMARY KEY,
  ChapterID  INTEGER NOT NULL DEFAULT 2,
  SpecialID  TEXT    NOT NULL DEFAULT '',
  Question   TEXT    NOT NULL DEFAULT '',
  OptionA    TEXT    NOT NULL DEFAULT '',
  OptionB    TEXT    NOT NULL DEFAULT '',
  OptionC    TEXT    NOT NULL DEFAULT '',
  OptionD    TEXT    NOT NULL DEFAULT '',
  Answer     TEXT    NOT NULL DEFAULT '',
  Analysis   TEXT    NOT NULL DEFAULT '',
  PicName    TEXT    NOT NULL DEFAULT '',
  isWrong    INTEGER NOT NULL DEFAULT 0,
  WrongTimes INTEGER DEFAULT 0,
  isDid      INTEGER NOT NULL DEFAULT 0,
  TableName  TEXT    NOT NULL DEFAULT 'tb_km4_chapter2'
);
CREATE TABLE tb_km4_chapter3 (
  id         INTEGER PRIMARY KEY,
  ChapterID  INTEGER NOT NULL DEFAULT 3,
  SpecialID  TEXT    NOT NULL DEFAULT '',
  Question   TEXT    NOT NULL DEFAULT '',
  OptionA    TEXT    NOT NULL DEFAULT '',
  OptionB    TEXT    NOT NULL DEFAULT '',
  OptionC    TEXT    NOT NULL DEFAULT '',
  OptionD    TEXT    NOT NULL DEFAULT '',
  Answer     TEXT    NOT NULL DEFAULT '',
  Analysis   TEXT    NOT NULL DEFAULT '',
  PicName    TEXT    NOT NULL DEFAULT '',
  isWrong    INTEGER NOT NULL DEFAULT 0,
  WrongTimes INTEGER DEFAULT 0,
  isDid      INTEGER NOT NULL DEFAULT 0,
  TableName  TEXT    NOT NULL DEFAULT 'tb_km4_chapter3'
);
CREATE TABLE tb_km4_chapter4 (
  id         INTEGER PRIMARY KEY,
  ChapterID  INTEGER NOT NULL DEFAULT 4,
  SpecialID  TEXT    NOT NULL DEFAULT '',
  Question   TEXT    NOT NULL DEFAULT '',
  OptionA    TEXT    NOT NULL DEFAULT '',
  OptionB    TEXT    NOT NULL DEFAULT '',
  OptionC    TEXT    NOT NULL DEFAULT '',
  OptionD    TEXT    NOT NULL DEFAULT '',
  Answer     TEXT    NOT NULL DEFAULT '',
  Analysis   TEXT    NOT NULL DEFAULT '',
  PicName    TEXT    NOT NULL DEFAULT '',
  isWrong    INTEGER NOT NULL DEFAULT 0,
  WrongTimes INTEGER DEFAULT 0,
  isDid      INTEGER NOT NULL DEFAULT 0,
  TableName  TEXT    NOT NULL DEFAULT 'tb_km4_chapter4'
);
CREATE TABLE tb_km4_chapter5 (
  id         INTEGER PRIMARY KEY,
  ChapterID  INTEGER NOT NULL DEFAULT 5,
  SpecialID  TEXT    NOT NULL DEFAULT '',
  Question   TEXT    NOT NULL DEFAULT '',
  OptionA    TEXT    NOT NULL DEFAULT '',
  OptionB    TEXT    NOT NULL DEFAULT '',
  OptionC    TEXT    NOT NULL DEFAULT '',
  OptionD    TEXT    NOT NULL DEFAULT '',
  Answer     TEXT    NOT NULL DEFAULT '',
  Analysis   TEXT    NOT NULL DEFAULT '',
  PicName    TEXT    NOT NULL DEFAULT '',
  isWrong    INTEGER NOT NULL DEFAULT 0,
  WrongTimes INTEGER DEFAULT 0,
  isDid      INTEGER NOT NULL DEFAULT 0,
  TableName  TEXT    NOT NULL DEFAULT 'tb_km4_chapter5'
);
CREATE TABLE tb_km4_chapter6 (
  id         INTEGER PRIMARY KEY,
  ChapterID  INTEGER NOT NULL DEFAULT 6,
  SpecialID  TEXT    NOT NULL DEFAULT '',
  Question   TEXT    NOT NULL DEFAULT '',
  OptionA    TEXT    NOT NULL DEFAULT '',
  OptionB    TEXT    NOT NULL DEFAULT '',
  OptionC    TEXT    NOT NULL DEFAULT '',
  OptionD    TEXT    NOT NULL DEFAULT '',
  Answer     TEXT    NOT NULL DEFAULT '',
  Analysis   TEXT    NOT NULL DEFAULT '',
  PicName    TEXT    NOT NULL DEFAULT '',
  isWrong    INTEGER NOT NULL DEFAULT 0,
  WrongTimes INTEGER DEFAULT 0,
  isDid      INTEGER NOT NULL DEFAULT 0,
  TableName  TEXT    NOT NULL DEFAULT 'tb_km4_chapter6'
);
CREATE TABLE tb_km4_chapter7 (
  id         INTEGER PRIMARY KEY,
  ChapterID  INTEGER NOT NULL DEFAULT 7,
  SpecialID  TEXT    NOT NULL DEFAULT '',
  Question   TEXT    NOT NULL DEFAULT '',
  OptionA    TEXT    NOT NULL DEFAULT '',
  OptionB    TEXT    NOT NULL DEFAULT '',
  OptionC    TEXT    NOT NULL DEFAULT '',
  OptionD    TEXT    NOT NULL DEFAULT '',
  Answer     TEXT    NOT NULL DEFAULT '',
  Analysis   TEXT    NOT NULL DEFAULT '',
  PicName    TEXT    NOT NULL DEFAULT '',
  isWrong    INTEGER NOT NULL DEFAULT 0,
  WrongTimes INTEGER DEFAULT 0,
  isDid      INTEGER NOT NULL DEFAULT 0,
  TableName  TEXT    NOT NULL DEFAULT 'tb_km4_chapter7'
);
CREATE TABLE tb_km4_chapter8_motuo (
  id         INTEGER PRIMARY KEY,
  ChapterID  INTEGER NOT NULL DEFAULT 1,
  SpecialID  TEXT    NOT NULL DEFAULT '',
  Question   TEXT    NOT NULL DEFAULT '',
  OptionA    TEXT    NOT NULL DEFAULT '',
  OptionB    TEXT    NOT NULL DEFAULT '',
  OptionC    TEXT    NOT NULL DEFAULT '',
  OptionD    TEXT    NOT NULL DEFAULT '',
  Answer     TEXT    NOT NULL DEFAULT '',
  Analysis   TEXT    NOT NULL DEFAULT '',
  PicName    TEXT    NOT NULL DEFAULT '',
  isWrong    INTEGER NOT NULL DEFAULT 0,
  WrongTimes INTEGER DEFAULT 0,
  isDid      INTEGER NOT NULL DEFAULT 0,
  TableName  TEXT    NOT NULL DEFAULT 'tb_km4_chapter8_motuo'
);

-- Chapter titles of the physical tables (subject 1 or 4, chapter number).
CREATE TABLE tb_chapter (
  Subject   INTEGER NOT NULL,
  id        INTEGER NOT NULL,
  Title     TEXT    NOT NULL,
  TableName TEXT    NOT NULL,
  PRIMARY KEY (Subject, id)
);
INSERT INTO tb_chapter VALUES (1, 1, '道路交通安全法律、法规和规章', 'tb_km1_chapter1');
INSERT INTO tb_chapter VALUES (1, 2, '道路交通信号', 'tb_km1_chapter2');
INSERT INTO tb_chapter VALUES (1, 3, '安全行车、文明驾驶基础知识', 'tb_km1_chapter3');
INSERT INTO tb_chapter VALUES (1, 4, '机动车驾驶操作相关基础知识', 'tb_km1_chapter4');
INSERT INTO tb_chapter VALUES (1, 5, '客车专用试题', 'tb_km1_chapter5_keche');
INSERT INTO tb_chapter VALUES (1, 6, '货车专用试题', 'tb_km1_chapter6_huoche');
INSERT INTO tb_chapter VALUES (1, 7, '摩托车专用试题', 'tb_km1_chapter7_motuo');
INSERT INTO tb_chapter VALUES (4, 1, '违法行为综合判断与案例分析', 'tb_km4_chapter1');
INSERT INTO tb_chapter VALUES (4, 2, '安全行车常识', 'tb_km4_chapter2');
INSERT INTO tb_chapter VALUES (4, 3, '常见交通标志、标线和交警手势辨识', 'tb_km4_chapter3');
INSERT INTO tb_chapter VALUES (4, 4, '驾驶职业道德和文明驾驶常识', 'tb_km4_chapter4');
INSERT INTO tb_chapter VALUES (4, 5, '恶劣气候和复杂道路条件下驾驶常识', 'tb_km4_chapter5');
INSERT INTO tb_chapter VALUES (4, 6, '紧急情况下避险常识', 'tb_km4_chapter6');
INSERT INTO tb_chapter VALUES (4, 7, '交通事故救护及常见危化品处置常识', 'tb_km4_chapter7');
INSERT INTO tb_chapter VALUES (4, 8, '摩托车安全文明驾驶常识', 'tb_km4_chapter8_motuo');

-- The seven banks of the catalogue.
CREATE TABLE tb_car (
  id    INTEGER PRIMARY KEY,
  Title TEXT NOT NULL
);
INSERT INTO tb_car VALUES (1, '科目一·小车');
INSERT INTO tb_car VALUES (2, '科目一·客车');
INSERT INTO tb_car VALUES (3, '科目一·货车');
INSERT INTO tb_car VALUES (4, '科目一·摩托车');
INSERT INTO tb_car VALUES (5, '科目一·恢复驾驶资格');
INSERT INTO tb_car VALUES (6, '科目四·小车');
INSERT INTO tb_car VALUES (7, '科目四·摩托车');

-- Chapters as each bank numbers them (1, 2, 3 … inside every bank).
CREATE TABLE tb_bank_chapter (
  CarID INTEGER NOT NULL,
  id    INTEGER NOT NULL,
  Title TEXT    NOT NULL,
  PRIMARY KEY (CarID, id)
);
INSERT INTO tb_bank_chapter VALUES (1, 1, '道路交通安全法律、法规和规章');
INSERT INTO tb_bank_chapter VALUES (1, 2, '道路交通信号');
INSERT INTO tb_bank_chapter VALUES (1, 3, '安全行车、文明驾驶基础知识');
INSERT INTO tb_bank_chapter VALUES (1, 4, '机动车驾驶操作相关基础知识');
INSERT INTO tb_bank_chapter VALUES (2, 1, '道路交通安全法律、法规和规章');
INSERT INTO tb_bank_chapter VALUES (2, 2, '道路交通信号');
INSERT INTO tb_bank_chapter VALUES (2, 3, '安全行车、文明驾驶基础知识');
INSERT INTO tb_bank_chapter VALUES (2, 4, '机动车驾驶操作相关基础知识');
INSERT INTO tb_bank_chapter VALUES (2, 5, '客车专用试题');
INSERT INTO tb_bank_chapter VALUES (3, 1, '道路交通安全法律、法规和规章');
INSERT INTO tb_bank_chapter VALUES (3, 2, '道路交通信号');
INSERT INTO tb_bank_chapter VALUES (3, 3, '安全行车、文明驾驶基础知识');
INSERT INTO tb_bank_chapter VALUES (3, 4, '机动车驾驶操作相关基础知识');
INSERT INTO tb_bank_chapter VALUES (3, 5, '货车专用试题');
INSERT INTO tb_bank_chapter VALUES (4, 1, '道路交通安全法律、法规和规章');
INSERT INTO tb_bank_chapter VALUES (4, 2, '道路交通信号');
INSERT INTO tb_bank_chapter VALUES (4, 3, '安全行车、文明驾驶基础知识');
INSERT INTO tb_bank_chapter VALUES (4, 4, '机动车驾驶操作相关基础知识');
INSERT INTO tb_bank_chapter VALUES (4, 5, '摩托车专用试题');
INSERT INTO tb_bank_chapter VALUES (5, 1, '道路交通安全法律、法规和规章');
INSERT INTO tb_bank_chapter VALUES (5, 2, '道路交通信号');
INSERT INTO tb_bank_chapter VALUES (5, 3, '安全行车、文明驾驶基础知识');
INSERT INTO tb_bank_chapter VALUES (5, 4, '机动车驾驶操作相关基础知识');
INSERT INTO tb_bank_chapter VALUES (6, 1, '违法行为综合判断与案例分析');
INSERT INTO tb_bank_chapter VALUES (6, 2, '安全行车常识');
INSERT INTO tb_bank_chapter VALUES (6, 3, '常见交通标志、标线和交警手势辨识');
INSERT INTO tb_bank_chapter VALUES (6, 4, '驾驶职业道德和文明驾驶常识');
INSERT INTO tb_bank_chapter VALUES (6, 5, '恶劣气候和复杂道路条件下驾驶常识');
INSERT INTO tb_bank_chapter VALUES (6, 6, '紧急情况下避险常识');
INSERT INTO tb_bank_chapter VALUES (6, 7, '交通事故救护及常见危化品处置常识');
INSERT INTO tb_bank_chapter VALUES (7, 1, '摩托车安全文明驾驶常识');

-- Special topics; the first character of each title is the topic's letter in SpecialID.
CREATE TABLE tb_special_title (
  Letter TEXT PRIMARY KEY,
  Title  TEXT NOT NULL
);
INSERT INTO tb_special_title VALUES ('A', 'A.文字题');
INSERT INTO tb_special_title VALUES ('B', 'B.图片题');
INSERT INTO tb_special_title VALUES ('C', 'C.单选题');
INSERT INTO tb_special_title VALUES ('D', 'D.多选题');
INSERT INTO tb_special_title VALUES ('E', 'E.判断题');
INSERT INTO tb_special_title VALUES ('F', 'F.选对的题');
INSERT INTO tb_special_title VALUES ('G', 'G.选错的题');
INSERT INTO tb_special_title VALUES ('H', 'H.手势题');
INSERT INTO tb_special_title VALUES ('I', 'I.信号灯');
INSERT INTO tb_special_title VALUES ('J', 'J.罚款题');
INSERT INTO tb_special_title VALUES ('K', 'K.距离题');
INSERT INTO tb_special_title VALUES ('L', 'L.速度题');
INSERT INTO tb_special_title VALUES ('M', 'M.记分题');
INSERT INTO tb_special_title VALUES ('N', 'N.时间题');
INSERT INTO tb_special_title VALUES ('O', 'O.标志题');
INSERT INTO tb_special_title VALUES ('P', 'P.酒驾题');
INSERT INTO tb_special_title VALUES ('Q', 'Q.动画题');
INSERT INTO tb_special_title VALUES ('R', 'R.灯光题');

-- Composition of a mock-exam paper: per bank, the question types in paper order
-- (E true/false, C single choice, D multiple choice) and how many of each.
CREATE TABLE tb_exam_rule (
  CarID      INTEGER NOT NULL,
  Seq        INTEGER NOT NULL,
  TypeLetter TEXT    NOT NULL,
  Count      INTEGER NOT NULL,
  PRIMARY KEY (CarID, Seq)
);
INSERT INTO tb_exam_rule VALUES (1, 1, 'E', 40);
INSERT INTO tb_exam_rule VALUES (1, 2, 'C', 60);
INSERT INTO tb_exam_rule VALUES (2, 1, 'E', 40);
INSERT INTO tb_exam_rule VALUES (2, 2, 'C', 60);
INSERT INTO tb_exam_rule VALUES (3, 1, 'E', 40);
INSERT INTO tb_exam_rule VALUES (3, 2, 'C', 60);
INSERT INTO tb_exam_rule VALUES (4, 1, 'E', 40);
INSERT INTO tb_exam_rule VALUES (4, 2, 'C', 60);
INSERT INTO tb_exam_rule VALUES (5, 1, 'E', 40);
INSERT INTO tb_exam_rule VALUES (5, 2, 'C', 60);
INSERT INTO tb_exam_rule VALUES (6, 1, 'E', 20);
INSERT INTO tb_exam_rule VALUES (6, 2, 'C', 20);
INSERT INTO tb_exam_rule VALUES (6, 3, 'D', 10);
INSERT INTO tb_exam_rule VALUES (7, 1, 'E', 20);
INSERT INTO tb_exam_rule VALUES (7, 2, 'C', 30);

-- Mock-exam results.
CREATE TABLE tb_score (
  id           INTEGER PRIMARY KEY,
  Car          INTEGER NOT NULL,
  Score        INTEGER NOT NULL,
  RightCount   INTEGER NOT NULL,
  WrongCount   INTEGER NOT NULL,
  RightPercent TEXT    NOT NULL,
  CreateTime   TEXT    NOT NULL
);

-- The learner's star (收藏) and personal note on a question, with its text
-- so that a rebuild finds the question again.
CREATE TABLE tb_favorite (
  TableName  TEXT    NOT NULL,
  QuestionID INTEGER NOT NULL,
  Question   TEXT,
  Starred    INTEGER NOT NULL DEFAULT 0,
  Note       TEXT    NOT NULL DEFAULT '',
  PRIMARY KEY (TableName, QuestionID)
);

-- Progress a learner cleared (the wrong list, the wrong counts, done), kept
-- by batch so that the clearing can be undone exactly.
CREATE TABLE tb_progress_undo (
  Batch     INTEGER,
  TableName TEXT,
  id        INTEGER,
  Kind      TEXT,
  Value
);

-- The paper behind each stored result: a paper found unfinished after a
-- crash whose id is here was stored already and is not offered again.
CREATE TABLE tb_exam_paper (
  PaperID TEXT PRIMARY KEY,
  ScoreID INTEGER
);

-- Staging tables of the bulk import.
CREATE TABLE Temp_Test_Km1 (
  ChapterID  INTEGER,
  SpecialID  TEXT,
  Question   TEXT,
  PicName    TEXT,
  OptionA    TEXT,
  OptionB    TEXT,
  OptionC    TEXT,
  OptionD    TEXT,
  Answer     TEXT,
  Analysis   TEXT,
  isWrong    INTEGER DEFAULT 0,
  WrongTimes INTEGER DEFAULT 0
);
CREATE TABLE Temp_Test_Km4 (
  ChapterID  INTEGER,
  SpecialID  TEXT,
  Question   TEXT,
  PicName    TEXT,
  OptionA    TEXT,
  OptionB    TEXT,
  OptionC    TEXT,
  OptionD    TEXT,
  Answer     TEXT,
  Analysis   TEXT,
  isWrong    INTEGER DEFAULT 0,
  WrongTimes INTEGER DEFAULT 0
);

-- Picture stores written by the bulk import and the bank upgrade.
CREATE TABLE tb_Pic_Km1 (
  id      INTEGER PRIMARY KEY,
  PicName TEXT,
  Pic     BLOB
);
CREATE TABLE tb_Pic_Km4 (
  id      INTEGER PRIMARY KEY,
  PicName TEXT,
  Pic     BLOB
);
CREATE TABLE tb_km1_pic (
  PicName TEXT,
  Pic     BLOB
);
CREATE TABLE tb_km4_pic (
  PicName TEXT,
  Pic     BLOB
);

-- Bank views: every question of a bank, the union of its chapter tables.
CREATE VIEW vb_km1_1xiaoche AS
  SELECT id, ChapterID, SpecialID, Question, OptionA, OptionB, OptionC, OptionD, Answer, Analysis, PicName, isWrong, WrongTimes, isDid, TableName
    FROM tb_km1_chapter1
  UNION ALL
  SELECT id, ChapterID, SpecialID, Question, OptionA, OptionB, OptionC, OptionD, Answer, Analysis, PicName, isWrong, WrongTimes, isDid, TableName
    FROM tb_km1_chapter2
  UNION ALL
  SELECT id, ChapterID, SpecialID, Question, OptionA, OptionB, OptionC, OptionD, Answer, Analysis, PicName, isWrong, WrongTimes, isDid, TableName
    FROM tb_km1_chapter3
  UNION ALL
  SELECT id, ChapterID, SpecialID, Question, OptionA, OptionB, OptionC, OptionD, Answer, Analysis, PicName, isWrong, WrongTimes, isDid, TableName
    FROM tb_km1_chapter4;
CREATE VIEW vb_km1_2keche AS
  SELECT id, ChapterID, SpecialID, Question, OptionA, OptionB, OptionC, OptionD, Answer, Analysis, PicName, isWrong, WrongTimes, isDid, TableName
    FROM tb_km1_chapter1
  UNION ALL
  SELECT id, ChapterID, SpecialID, Question, OptionA, OptionB, OptionC, OptionD, Answer, Analysis, PicName, isWrong, WrongTimes, isDid, TableName
    FROM tb_km1_chapter2
  UNION ALL
  SELECT id, ChapterID, SpecialID, Question, OptionA, OptionB, OptionC, OptionD, Answer, Analysis, PicName, isWrong, WrongTimes, isDid, TableName
    FROM tb_km1_chapter3
  UNION ALL
  SELECT id, ChapterID, SpecialID, Question, OptionA, OptionB, OptionC, OptionD, Answer, Analysis, PicName, isWrong, WrongTimes, isDid, TableName
    FROM tb_km1_chapter4
  UNION ALL
  SELECT id, ChapterID, SpecialID, Question, OptionA, OptionB, OptionC, OptionD, Answer, Analysis, PicName, isWrong, WrongTimes, isDid, TableName
    FROM tb_km1_chapter5_keche;
CREATE VIEW vb_km1_3huoche AS
  SELECT id, ChapterID, SpecialID, Question, OptionA, OptionB, OptionC, OptionD, Answer, Analysis, PicName, isWrong, WrongTimes, isDid, TableName
    FROM tb_km1_chapter1
  UNION ALL
  SELECT id, ChapterID, SpecialID, Question, OptionA, OptionB, OptionC, OptionD, Answer, Analysis, PicName, isWrong, WrongTimes, isDid, TableName
    FROM tb_km1_chapter2
  UNION ALL
  SELECT id, ChapterID, SpecialID, Question, OptionA, OptionB, OptionC, OptionD, Answer, Analysis, PicName, isWrong, WrongTimes, isDid, TableName
    FROM tb_km1_chapter3
  UNION ALL
  SELECT id, ChapterID, SpecialID, Question, OptionA, OptionB, OptionC, OptionD, Answer, Analysis, PicName, isWrong, WrongTimes, isDid, TableName
    FROM tb_km1_chapter4
  UNION ALL
  SELECT id, ChapterID, SpecialID, Question, OptionA, OptionB, OptionC, OptionD, Answer, Analysis, PicName, isWrong, WrongTimes, isDid, TableName
    FROM tb_km1_chapter6_huoche;
CREATE VIEW vb_km1_4motuo AS
  SELECT id, ChapterID, SpecialID, Question, OptionA, OptionB, OptionC, OptionD, Answer, Analysis, PicName, isWrong, WrongTimes, isDid, TableName
    FROM tb_km1_chapter1
  UNION ALL
  SELECT id, ChapterID, SpecialID, Question, OptionA, OptionB, OptionC, OptionD, Answer, Analysis, PicName, isWrong, WrongTimes, isDid, TableName
    FROM tb_km1_chapter2
  UNION ALL
  SELECT id, ChapterID, SpecialID, Question, OptionA, OptionB, OptionC, OptionD, Answer, Analysis, PicName, isWrong, WrongTimes, isDid, TableName
    FROM tb_km1_chapter3
  UNION ALL
  SELECT id, ChapterID, SpecialID, Question, OptionA, OptionB, OptionC, OptionD, Answer, Analysis, PicName, isWrong, WrongTimes, isDid, TableName
    FROM tb_km1_chapter4
  UNION ALL
  SELECT id, ChapterID, SpecialID, Question, OptionA, OptionB, OptionC, OptionD, Answer, Analysis, PicName, isWrong, WrongTimes, isDid, TableName
    FROM tb_km1_chapter7_motuo;
CREATE VIEW vb_km1_5huifu AS
  SELECT id, ChapterID, SpecialID, Question, OptionA, OptionB, OptionC, OptionD, Answer, Analysis, PicName, isWrong, WrongTimes, isDid, TableName
    FROM tb_km1_chapter1
  UNION ALL
  SELECT id, ChapterID, SpecialID, Question, OptionA, OptionB, OptionC, OptionD, Answer, Analysis, PicName, isWrong, WrongTimes, isDid, TableName
    FROM tb_km1_chapter2
  UNION ALL
  SELECT id, ChapterID, SpecialID, Question, OptionA, OptionB, OptionC, OptionD, Answer, Analysis, PicName, isWrong, WrongTimes, isDid, TableName
    FROM tb_km1_chapter3
  UNION ALL
  SELECT id, ChapterID, SpecialID, Question, OptionA, OptionB, OptionC, OptionD, Answer, Analysis, PicName, isWrong, WrongTimes, isDid, TableName
    FROM tb_km1_chapter4;
CREATE VIEW vb_km4 AS
  SELECT id, ChapterID, SpecialID, Question, OptionA, OptionB, OptionC, OptionD, Answer, Analysis, PicName, isWrong, WrongTimes, isDid, TableName
    FROM tb_km4_chapter1
  UNION ALL
  SELECT id, ChapterID, SpecialID, Question, OptionA, OptionB, OptionC, OptionD, Answer, Analysis, PicName, isWrong, WrongTimes, isDid, TableName
    FROM tb_km4_chapter2
  UNION ALL
  SELECT id, ChapterID, SpecialID, Question, OptionA, OptionB, OptionC, OptionD, Answer, Analysis, PicName, isWrong, WrongTimes, isDid, TableName
    FROM tb_km4_chapter3
  UNION ALL
  SELECT id, ChapterID, SpecialID, Question, OptionA, OptionB, OptionC, OptionD, Answer, Analysis, PicName, isWrong, WrongTimes, isDid, TableName
    FROM tb_km4_chapter4
  UNION ALL
  SELECT id, ChapterID, SpecialID, Question, OptionA, OptionB, OptionC, OptionD, Answer, Analysis, PicName, isWrong, WrongTimes, isDid, TableName
    FROM tb_km4_chapter5
  UNION ALL
  SELECT id, ChapterID, SpecialID, Question, OptionA, OptionB, OptionC, OptionD, Answer, Analysis, PicName, isWrong, WrongTimes, isDid, TableName
    FROM tb_km4_chapter6
  UNION ALL
  SELECT id, ChapterID, SpecialID, Question, OptionA, OptionB, OptionC, OptionD, Answer, Analysis, PicName, isWrong, WrongTimes, isDid, TableName
    FROM tb_km4_chapter7;
CREATE VIEW vb_km4_4motuo AS
  SELECT id, ChapterID, SpecialID, Question, OptionA, OptionB, OptionC, OptionD, Answer, Analysis, PicName, isWrong, WrongTimes, isDid, TableName
    FROM tb_km4_chapter8_motuo;

-- Exam views: a fresh random paper at every read, grouped by type in the order of
-- tb_exam_rule, random inside each group. A bank short of a type yields what it has.
CREATE VIEW vb_km1_1xiaoche_exam AS
SELECT id, TableName FROM (
  SELECT * FROM (
    SELECT id, TableName, (SELECT Seq FROM tb_exam_rule WHERE CarID = 1 AND TypeLetter = 'E') AS Seq, random() AS r
      FROM vb_km1_1xiaoche
     WHERE instr(SpecialID, 'E') > 0
     ORDER BY random()
     LIMIT coalesce((SELECT Count FROM tb_exam_rule WHERE CarID = 1 AND TypeLetter = 'E'), 0))
  UNION ALL
  SELECT * FROM (
    SELECT id, TableName, (SELECT Seq FROM tb_exam_rule WHERE CarID = 1 AND TypeLetter = 'C') AS Seq, random() AS r
      FROM vb_km1_1xiaoche
     WHERE instr(SpecialID, 'C') > 0
     ORDER BY random()
     LIMIT coalesce((SELECT Count FROM tb_exam_rule WHERE CarID = 1 AND TypeLetter = 'C'), 0))
) ORDER BY Seq, r;
CREATE VIEW vb_km1_2keche_exam AS
SELECT id, TableName FROM (
  SELECT * FROM (
    SELECT id, TableName, (SELECT Seq FROM tb_exam_rule WHERE CarID = 2 AND TypeLetter = 'E') AS Seq, random() AS r
      FROM vb_km1_2keche
     WHERE instr(SpecialID, 'E') > 0
     ORDER BY random()
     LIMIT coalesce((SELECT Count FROM tb_exam_rule WHERE CarID = 2 AND TypeLetter = 'E'), 0))
  UNION ALL
  SELECT * FROM (
    SELECT id, TableName, (SELECT Seq FROM tb_exam_rule WHERE CarID = 2 AND TypeLetter = 'C') AS Seq, random() AS r
      FROM vb_km1_2keche
     WHERE instr(SpecialID, 'C') > 0
     ORDER BY random()
     LIMIT coalesce((SELECT Count FROM tb_exam_rule WHERE CarID = 2 AND TypeLetter = 'C'), 0))
) ORDER BY Seq, r;
CREATE VIEW vb_km1_3huoche_exam AS
SELECT id, TableName FROM (
  SELECT * FROM (
    SELECT id, TableName, (SELECT Seq FROM tb_exam_rule WHERE CarID = 3 AND TypeLetter = 'E') AS Seq, random() AS r
      FROM vb_km1_3huoche
     WHERE instr(SpecialID, 'E') > 0
     ORDER BY random()
     LIMIT coalesce((SELECT Count FROM tb_exam_rule WHERE CarID = 3 AND TypeLetter = 'E'), 0))
  UNION ALL
  SELECT * FROM (
    SELECT id, TableName, (SELECT Seq FROM tb_exam_rule WHERE CarID = 3 AND TypeLetter = 'C') AS Seq, random() AS r
      FROM vb_km1_3huoche
     WHERE instr(SpecialID, 'C') > 0
     ORDER BY random()
     LIMIT coalesce((SELECT Count FROM tb_exam_rule WHERE CarID = 3 AND TypeLetter = 'C'), 0))
) ORDER BY Seq, r;
CREATE VIEW vb_km1_4motuo_exam AS
SELECT id, TableName FROM (
  SELECT * FROM (
    SELECT id, TableName, (SELECT Seq FROM tb_exam_rule WHERE CarID = 4 AND TypeLetter = 'E') AS Seq, random() AS r
      FROM vb_km1_4motuo
     WHERE instr(SpecialID, 'E') > 0
     ORDER BY random()
     LIMIT coalesce((SELECT Count FROM tb_exam_rule WHERE CarID = 4 AND TypeLetter = 'E'), 0))
  UNION ALL
  SELECT * FROM (
    SELECT id, TableName, (SELECT Seq FROM tb_exam_rule WHERE CarID = 4 AND TypeLetter = 'C') AS Seq, random() AS r
      FROM vb_km1_4motuo
     WHERE instr(SpecialID, 'C') > 0
     ORDER BY random()
     LIMIT coalesce((SELECT Count FROM tb_exam_rule WHERE CarID = 4 AND TypeLetter = 'C'), 0))
) ORDER BY Seq, r;
CREATE VIEW vb_km1_5huifu_exam AS
SELECT id, TableName FROM (
  SELECT * FROM (
    SELECT id, TableName, (SELECT Seq FROM tb_exam_rule WHERE CarID = 5 AND TypeLetter = 'E') AS Seq, random() AS r
      FROM vb_km1_5huifu
     WHERE instr(SpecialID, 'E') > 0
     ORDER BY random()
     LIMIT coalesce((SELECT Count FROM tb_exam_rule WHERE CarID = 5 AND TypeLetter = 'E'), 0))
  UNION ALL
  SELECT * FROM (
    SELECT id, TableName, (SELECT Seq FROM tb_exam_rule WHERE CarID = 5 AND TypeLetter = 'C') AS Seq, random() AS r
      FROM vb_km1_5huifu
     WHERE instr(SpecialID, 'C') > 0
     ORDER BY random()
     LIMIT coalesce((SELECT Count FROM tb_exam_rule WHERE CarID = 5 AND TypeLetter = 'C'), 0))
) ORDER BY Seq, r;
CREATE VIEW vb_km4_exam AS
SELECT id, TableName FROM (
  SELECT * FROM (
    SELECT id, TableName, (SELECT Seq FROM tb_exam_rule WHERE CarID = 6 AND TypeLetter = 'E') AS Seq, random() AS r
      FROM vb_km4
     WHERE instr(SpecialID, 'E') > 0
     ORDER BY random()
     LIMIT coalesce((SELECT Count FROM tb_exam_rule WHERE CarID = 6 AND TypeLetter = 'E'), 0))
  UNION ALL
  SELECT * FROM (
    SELECT id, TableName, (SELECT Seq FROM tb_exam_rule WHERE CarID = 6 AND TypeLetter = 'C') AS Seq, random() AS r
      FROM vb_km4
     WHERE instr(SpecialID, 'C') > 0
     ORDER BY random()
     LIMIT coalesce((SELECT Count FROM tb_exam_rule WHERE CarID = 6 AND TypeLetter = 'C'), 0))
  UNION ALL
  SELECT * FROM (
    SELECT id, TableName, (SELECT Seq FROM tb_exam_rule WHERE CarID = 6 AND TypeLetter = 'D') AS Seq, random() AS r
      FROM vb_km4
     WHERE instr(SpecialID, 'D') > 0
     ORDER BY random()
     LIMIT coalesce((SELECT Count FROM tb_exam_rule WHERE CarID = 6 AND TypeLetter = 'D'), 0))
) ORDER BY Seq, r;
CREATE VIEW vb_km4_4motuo_exam AS
SELECT id, TableName FROM (
  SELECT * FROM (
    SELECT id, TableName, (SELECT Seq FROM tb_exam_rule WHERE CarID = 7 AND TypeLetter = 'E') AS Seq, random() AS r
      FROM vb_km4_4motuo
     WHERE instr(SpecialID, 'E') > 0
     ORDER BY random()
     LIMIT coalesce((SELECT Count FROM tb_exam_rule WHERE CarID = 7 AND TypeLetter = 'E'), 0))
  UNION ALL
  SELECT * FROM (
    SELECT id, TableName, (SELECT Seq FROM tb_exam_rule WHERE CarID = 7 AND TypeLetter = 'C') AS Seq, random() AS r
      FROM vb_km4_4motuo
     WHERE instr(SpecialID, 'C') > 0
     ORDER BY random()
     LIMIT coalesce((SELECT Count FROM tb_exam_rule WHERE CarID = 7 AND TypeLetter = 'C'), 0))
) ORDER BY Seq, r;

-- Chapter views: the bank's chapters with their question counts.
CREATE VIEW vb_km1_1xiaoche_chapter AS
SELECT c.id AS id, c.Title AS Title,
       (SELECT count(*) FROM vb_km1_1xiaoche q WHERE q.ChapterID = c.id) AS Total
  FROM tb_bank_chapter c
 WHERE c.CarID = 1
 ORDER BY c.id;
CREATE VIEW vb_km1_2keche_chapter AS
SELECT c.id AS id, c.Title AS Title,
       (SELECT count(*) FROM vb_km1_2keche q WHERE q.ChapterID = c.id) AS Total
  FROM tb_bank_chapter c
 WHERE c.CarID = 2
 ORDER BY c.id;
CREATE VIEW vb_km1_3huoche_chapter AS
SELECT c.id AS id, c.Title AS Title,
       (SELECT count(*) FROM vb_km1_3huoche q WHERE q.ChapterID = c.id) AS Total
  FROM tb_bank_chapter c
 WHERE c.CarID = 3
 ORDER BY c.id;
CREATE VIEW vb_km1_4motuo_chapter AS
SELECT c.id AS id, c.Title AS Title,
       (SELECT count(*) FROM vb_km1_4motuo q WHERE q.ChapterID = c.id) AS Total
  FROM tb_bank_chapter c
 WHERE c.CarID = 4
 ORDER BY c.id;
CREATE VIEW vb_km1_5huifu_chapter AS
SELECT c.id AS id, c.Title AS Title,
       (SELECT count(*) FROM vb_km1_5huifu q WHERE q.ChapterID = c.id) AS Total
  FROM tb_bank_chapter c
 WHERE c.CarID = 5
 ORDER BY c.id;
CREATE VIEW vb_km4_chapter AS
SELECT c.id AS id, c.Title AS Title,
       (SELECT count(*) FROM vb_km4 q WHERE q.ChapterID = c.id) AS Total
  FROM tb_bank_chapter c
 WHERE c.CarID = 6
 ORDER BY c.id;
CREATE VIEW vb_km4_4motuo_chapter AS
SELECT c.id AS id, c.Title AS Title,
       (SELECT count(*) FROM vb_km4_4motuo q WHERE q.ChapterID = c.id) AS Total
  FROM tb_bank_chapter c
 WHERE c.CarID = 7
 ORDER BY c.id;

-- Special views: one row per topic letter A..R with the bank's question count.
CREATE VIEW vb_km1_1xiaoche_special AS
SELECT s.Title AS Title,
       (SELECT count(*) FROM vb_km1_1xiaoche q WHERE instr(q.SpecialID, s.Letter) > 0) AS Total
  FROM tb_special_title s
 ORDER BY s.Letter;
CREATE VIEW vb_km1_2keche_special AS
SELECT s.Title AS Title,
       (SELECT count(*) FROM vb_km1_2keche q WHERE instr(q.SpecialID, s.Letter) > 0) AS Total
  FROM tb_special_title s
 ORDER BY s.Letter;
CREATE VIEW vb_km1_3huoche_special AS
SELECT s.Title AS Title,
       (SELECT count(*) FROM vb_km1_3huoche q WHERE instr(q.SpecialID, s.Letter) > 0) AS Total
  FROM tb_special_title s
 ORDER BY s.Letter;
CREATE VIEW vb_km1_4motuo_special AS
SELECT s.Title AS Title,
       (SELECT count(*) FROM vb_km1_4motuo q WHERE instr(q.SpecialID, s.Letter) > 0) AS Total
  FROM tb_special_title s
 ORDER BY s.Letter;
CREATE VIEW vb_km1_5huifu_special AS
SELECT s.Title AS Title,
       (SELECT count(*) FROM vb_km1_5huifu q WHERE instr(q.SpecialID, s.Letter) > 0) AS Total
  FROM tb_special_title s
 ORDER BY s.Letter;
CREATE VIEW vb_km4_special AS
SELECT s.Title AS Title,
       (SELECT count(*) FROM vb_km4 q WHERE instr(q.SpecialID, s.Letter) > 0) AS Total
  FROM tb_special_title s
 ORDER BY s.Letter;
CREATE VIEW vb_km4_4motuo_special AS
SELECT s.Title AS Title,
       (SELECT count(*) FROM vb_km4_4motuo q WHERE instr(q.SpecialID, s.Letter) > 0) AS Total
  FROM tb_special_title s
 ORDER BY s.Letter;

-- Special views of the single chapter tables.
CREATE VIEW vb_km1_chapter1_special AS
SELECT s.Title AS Title,
       (SELECT count(*) FROM tb_km1_chapter1 q WHERE instr(q.SpecialID, s.Letter) > 0) AS Total
  FROM tb_special_title s
 ORDER BY s.Letter;
CREATE VIEW vb_km1_chapter2_special AS
SELECT s.Title AS Title,
       (SELECT count(*) FROM tb_km1_chapter2 q WHERE instr(q.SpecialID, s.Letter) > 0) AS Total
  FROM tb_special_title s
 ORDER BY s.Letter;
CREATE VIEW vb_km1_chapter3_special AS
SELECT s.Title AS Title,
       (SELECT count(*) FROM tb_km1_chapter3 q WHERE instr(q.SpecialID, s.Letter) > 0) AS Total
  FROM tb_special_title s
 ORDER BY s.Letter;
CREATE VIEW vb_km1_chapter4_special AS
SELECT s.Title AS Title,
       (SELECT count(*) FROM tb_km1_chapter4 q WHERE instr(q.SpecialID, s.Letter) > 0) AS Total
  FROM tb_special_title s
 ORDER BY s.Letter;
CREATE VIEW vb_km1_chapter5_keche_special AS
SELECT s.Title AS Title,
       (SELECT count(*) FROM tb_km1_chapter5_keche q WHERE instr(q.SpecialID, s.Letter) > 0) AS Total
  FROM tb_special_title s
 ORDER BY s.Letter;
CREATE VIEW vb_km1_chapter6_huoche_special AS
SELECT s.Title AS Title,
       (SELECT count(*) FROM tb_km1_chapter6_huoche q WHERE instr(q.SpecialID, s.Letter) > 0) AS Total
  FROM tb_special_title s
 ORDER BY s.Letter;
CREATE VIEW vb_km1_chapter7_motuo_special AS
SELECT s.Title AS Title,
       (SELECT count(*) FROM tb_km1_chapter7_motuo q WHERE instr(q.SpecialID, s.Letter) > 0) AS Total
  FROM tb_special_title s
 ORDER BY s.Letter;
CREATE VIEW vb_km4_chapter1_special AS
SELECT s.Title AS Title,
       (SELECT count(*) FROM tb_km4_chapter1 q WHERE instr(q.SpecialID, s.Letter) > 0) AS Total
  FROM tb_special_title s
 ORDER BY s.Letter;
CREATE VIEW vb_km4_chapter2_special AS
SELECT s.Title AS Title,
       (SELECT count(*) FROM tb_km4_chapter2 q WHERE instr(q.SpecialID, s.Letter) > 0) AS Total
  FROM tb_special_title s
 ORDER BY s.Letter;
CREATE VIEW vb_km4_chapter3_special AS
SELECT s.Title AS Title,
       (SELECT count(*) FROM tb_km4_chapter3 q WHERE instr(q.SpecialID, s.Letter) > 0) AS Total
  FROM tb_special_title s
 ORDER BY s.Letter;
CREATE VIEW vb_km4_chapter4_special AS
SELECT s.Title AS Title,
       (SELECT count(*) FROM tb_km4_chapter4 q WHERE instr(q.SpecialID, s.Letter) > 0) AS Total
  FROM tb_special_title s
 ORDER BY s.Letter;
CREATE VIEW vb_km4_chapter5_special AS
SELECT s.Title AS Title,
       (SELECT count(*) FROM tb_km4_chapter5 q WHERE instr(q.SpecialID, s.Letter) > 0) AS Total
  FROM tb_special_title s
 ORDER BY s.Letter;
CREATE VIEW vb_km4_chapter6_special AS
SELECT s.Title AS Title,
       (SELECT count(*) FROM tb_km4_chapter6 q WHERE instr(q.SpecialID, s.Letter) > 0) AS Total
  FROM tb_special_title s
 ORDER BY s.Letter;
CREATE VIEW vb_km4_chapter7_special AS
SELECT s.Title AS Title,
       (SELECT count(*) FROM tb_km4_chapter7 q WHERE instr(q.SpecialID, s.Letter) > 0) AS Total
  FROM tb_special_title s
 ORDER BY s.Letter;
CREATE VIEW vb_km4_chapter8_motuo_special AS
SELECT s.Title AS Title,
       (SELECT count(*) FROM tb_km4_chapter8_motuo q WHERE instr(q.SpecialID, s.Letter) > 0) AS Total
  FROM tb_special_title s
 ORDER BY s.Letter;

-- Catalogue: one row per bank with its question count.
CREATE VIEW vb_StatCar AS
SELECT c.id AS id, c.Title AS Title,
       CASE c.id
         WHEN 1 THEN (SELECT count(*) FROM vb_km1_1xiaoche)
         WHEN 2 THEN (SELECT count(*) FROM vb_km1_2keche)
         WHEN 3 THEN (SELECT count(*) FROM vb_km1_3huoche)
         WHEN 4 THEN (SELECT count(*) FROM vb_km1_4motuo)
         WHEN 5 THEN (SELECT count(*) FROM vb_km1_5huifu)
         WHEN 6 THEN (SELECT count(*) FROM vb_km4)
         WHEN 7 THEN (SELECT count(*) FROM vb_km4_4motuo)
       END AS Total
  FROM tb_car c
 ORDER BY c.id;

-- Questions marked wrong, per bank.
CREATE VIEW vb_StatWrong AS
SELECT c.id AS id,
       CASE c.id
         WHEN 1 THEN (SELECT count(*) FROM vb_km1_1xiaoche WHERE isWrong = 1)
         WHEN 2 THEN (SELECT count(*) FROM vb_km1_2keche WHERE isWrong = 1)
         WHEN 3 THEN (SELECT count(*) FROM vb_km1_3huoche WHERE isWrong = 1)
         WHEN 4 THEN (SELECT count(*) FROM vb_km1_4motuo WHERE isWrong = 1)
         WHEN 5 THEN (SELECT count(*) FROM vb_km1_5huifu WHERE isWrong = 1)
         WHEN 6 THEN (SELECT count(*) FROM vb_km4 WHERE isWrong = 1)
         WHEN 7 THEN (SELECT count(*) FROM vb_km4_4motuo WHERE isWrong = 1)
       END AS Total
  FROM tb_car c
 ORDER BY c.id;

-- All chapters of one subject with their question counts.
CREATE VIEW vb_km1_chapter_all AS
SELECT c.id AS id, c.Title AS Title,
       CASE c.id
         WHEN 1 THEN (SELECT count(*) FROM tb_km1_chapter1)
         WHEN 2 THEN (SELECT count(*) FROM tb_km1_chapter2)
         WHEN 3 THEN (SELECT count(*) FROM tb_km1_chapter3)
         WHEN 4 THEN (SELECT count(*) FROM tb_km1_chapter4)
         WHEN 5 THEN (SELECT count(*) FROM tb_km1_chapter5_keche)
         WHEN 6 THEN (SELECT count(*) FROM tb_km1_chapter6_huoche)
         WHEN 7 THEN (SELECT count(*) FROM tb_km1_chapter7_motuo)
       END AS Total
  FROM tb_chapter c
 WHERE c.Subject = 1
 ORDER BY c.id;
CREATE VIEW vb_km4_chapter_all AS
SELECT c.id AS id, c.Title AS Title,
       CASE c.id
         WHEN 1 THEN (SELECT count(*) FROM tb_km4_chapter1)
         WHEN 2 THEN (SELECT count(*) FROM tb_km4_chapter2)
         WHEN 3 THEN (SELECT count(*) FROM tb_km4_chapter3)
         WHEN 4 THEN (SELECT count(*) FROM tb_km4_chapter4)
         WHEN 5 THEN (SELECT count(*) FROM tb_km4_chapter5)
         WHEN 6 THEN (SELECT count(*) FROM tb_km4_chapter6)
         WHEN 7 THEN (SELECT count(*) FROM tb_km4_chapter7)
         WHEN 8 THEN (SELECT count(*) FROM tb_km4_chapter8_motuo)
       END AS Total
  FROM tb_chapter c
 WHERE c.Subject = 4
 ORDER BY c.id;
