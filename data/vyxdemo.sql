-- The Vyxbench demo database: a small sales schema for SQLite.
-- Every statement ends with ";" at the end of its last line.
-- Regions, sales reps, customers (names in many scripts), products (with a
-- long description), orders and order lines; a view of order totals.

PRAGMA foreign_keys = ON;

CREATE TABLE regions (
  region_id   INTEGER PRIMARY KEY,
  region_name VARCHAR(40) NOT NULL UNIQUE
);

INSERT INTO regions (region_id, region_name) VALUES
  (1, 'Nordics'), (2, 'Western Europe'), (3, 'Central Europe'), (4, 'Eastern Europe'),
  (5, 'Middle East'), (6, 'East Asia'), (7, 'South Asia'), (8, 'Americas');

CREATE TABLE sales_reps (
  rep_id     INTEGER PRIMARY KEY,
  rep_name   VARCHAR(60) NOT NULL,
  region_id  INTEGER NOT NULL REFERENCES regions (region_id),
  hired_on   DATE NOT NULL,
  commission NUMERIC(4,2) NOT NULL
);

INSERT INTO sales_reps (rep_id, rep_name, region_id, hired_on, commission) VALUES
  (1, 'Ingrid Solberg', 1, '2015-03-02', 4.50),
  (2, 'Marc Lefèvre', 2, '2016-07-18', 5.00),
  (3, 'Zuzana Nováková', 3, '2018-01-08', 4.25),
  (4, 'Дмитрий Смирнов', 4, '2019-09-23', 3.75),
  (5, 'ليلى حداد', 5, '2017-05-15', 4.00),
  (6, '佐藤 花子', 6, '2014-11-03', 5.25),
  (7, 'Arjun Mehta', 7, '2020-02-17', 3.50),
  (8, 'Camila Rojas', 8, '2013-06-10', 6.00);

-- Names, cities and countries the customers are made from.
CREATE TABLE seed_customers (
  seed_id   INTEGER PRIMARY KEY,
  base_name VARCHAR(60) NOT NULL,
  city      VARCHAR(40) NOT NULL,
  country   CHAR(2) NOT NULL,
  region_id INTEGER NOT NULL
);

INSERT INTO seed_customers (seed_id, base_name, city, country, region_id) VALUES
  (1, 'Åsa Lindström', 'Göteborg', 'SE', 1),
  (2, 'Søren Kjær', 'Aarhus', 'DK', 1),
  (3, 'Ólafur Guðmundsson', 'Reykjavík', 'IS', 1),
  (4, 'François Dubois', 'Lyon', 'FR', 2),
  (5, 'Zoë O''Brien', 'Cork', 'IE', 2),
  (6, 'José García', 'Sevilla', 'ES', 2),
  (7, 'Jürgen Müller', 'München', 'DE', 3),
  (8, 'Łukasz Wiśniewski', 'Kraków', 'PL', 3),
  (9, 'Antonín Dvořák', 'Brno', 'CZ', 3),
  (10, 'Иван Петров', 'Москва', 'RU', 4),
  (11, 'Олена Коваленко', 'Київ', 'UA', 4),
  (12, 'Ελένη Παπαδοπούλου', 'Αθήνα', 'GR', 4),
  (13, 'محمد العلي', 'الرياض', 'SA', 5),
  (14, 'שרה כהן', 'תל אביב', 'IL', 5),
  (15, 'Ayşe Yılmaz', 'İzmir', 'TR', 5),
  (16, '山田 太郎', '東京', 'JP', 6),
  (17, '김민준', '서울', 'KR', 6),
  (18, '李娜', '上海', 'CN', 6),
  (19, 'Nguyễn Văn An', 'Hà Nội', 'VN', 6),
  (20, 'प्रिया शर्मा', 'मुंबई', 'IN', 7),
  (21, 'สมชาย ใจดี', 'กรุงเทพ', 'TH', 7),
  (22, 'João Gonçalves', 'São Paulo', 'BR', 8),
  (23, 'Renée Tremblay', 'Montréal', 'CA', 8),
  (24, 'María Fernández', 'Ciudad de México', 'MX', 8);

CREATE TABLE customers (
  customer_id   INTEGER PRIMARY KEY,
  customer_name VARCHAR(80) NOT NULL,
  city          VARCHAR(40) NOT NULL,
  country       CHAR(2) NOT NULL,
  region_id     INTEGER NOT NULL REFERENCES regions (region_id),
  joined_on     DATE NOT NULL,
  credit_limit  NUMERIC(10,2) NOT NULL,
  email         VARCHAR(80)
);

INSERT INTO customers (customer_id, customer_name, city, country, region_id, joined_on,
                       credit_limit, email)
WITH RECURSIVE n(i) AS (SELECT 1 UNION ALL SELECT i + 1 FROM n WHERE i < 240)
SELECT i,
       s.base_name || CASE WHEN i > 24 THEN ' ' || ((i - 1) / 24 + 1) ELSE '' END,
       s.city, s.country, s.region_id,
       date('2018-01-01', '+' || ((i * 37) % 1800) || ' days'),
       round(1000 + ((i * 7919) % 49000) + ((i * 13) % 100) / 100.0, 2),
       CASE WHEN i % 9 = 0 THEN NULL ELSE 'customer' || i || '@example.com' END
FROM n JOIN seed_customers s ON s.seed_id = ((i - 1) % 24) + 1;

DROP TABLE seed_customers;

CREATE TABLE products (
  product_id  INTEGER PRIMARY KEY,
  product_name VARCHAR(60) NOT NULL,
  category    VARCHAR(30) NOT NULL,
  unit_price  NUMERIC(10,2) NOT NULL,
  in_stock    INTEGER NOT NULL,
  description TEXT
);

INSERT INTO products (product_id, product_name, category, unit_price, in_stock) VALUES
  (1, 'Espresso beans 1 kg', 'Coffee', 24.90, 120),
  (2, 'Filter coffee 500 g', 'Coffee', 9.95, 300),
  (3, 'Green tea (煎茶) 100 g', 'Tea', 12.50, 80),
  (4, 'Earl Grey 250 g', 'Tea', 8.75, 150),
  (5, 'Chai masala', 'Tea', 6.40, 95),
  (6, 'Ceramic mug', 'Tableware', 14.00, 60),
  (7, 'Glass teapot 1.2 l', 'Tableware', 39.00, 25),
  (8, 'Burr grinder', 'Equipment', 189.00, 12),
  (9, 'Moka pot 6 cups', 'Equipment', 34.50, 40),
  (10, 'Pour-over kettle', 'Equipment', 59.90, 18),
  (11, 'Milk frother', 'Equipment', 29.99, 33),
  (12, 'Cocoa powder', 'Cocoa', 7.20, 110),
  (13, 'Dark chocolate 85%', 'Cocoa', 3.95, 400),
  (14, 'Crème brûlée cups (4)', 'Tableware', 19.80, 45),
  (15, 'Matcha 30 g', 'Tea', 21.00, 70),
  (16, 'Rooibos 200 g', 'Tea', 7.90, 0),
  (17, 'Decaf beans 1 kg', 'Coffee', 26.40, 55),
  (18, 'Cold brew bottle', 'Equipment', 24.00, 28),
  (19, 'Sugar cubes', 'Pantry', 2.10, 500),
  (20, 'Honey (Μέλι) 450 g', 'Pantry', 11.30, 65);

-- Every description is long: a paragraph repeated, with the product's name.
UPDATE products
SET description = product_name || ': ' ||
    replace(hex(zeroblob(40 + product_id * 5)), '00',
            'Carefully selected, packed and shipped from our warehouse. ');

CREATE TABLE orders (
  order_id    INTEGER PRIMARY KEY,
  customer_id INTEGER NOT NULL REFERENCES customers (customer_id),
  rep_id      INTEGER NOT NULL REFERENCES sales_reps (rep_id),
  order_date  DATE NOT NULL,
  shipped_at  TIMESTAMP,
  status      VARCHAR(12) NOT NULL,
  note        VARCHAR(200)
);

INSERT INTO orders (order_id, customer_id, rep_id, order_date, shipped_at, status, note)
WITH RECURSIVE n(i) AS (SELECT 1 UNION ALL SELECT i + 1 FROM n WHERE i < 1500)
SELECT i,
       ((i * 53) % 240) + 1,
       (SELECT region_id FROM customers WHERE customer_id = ((i * 53) % 240) + 1),
       date('2022-01-01', '+' || ((i * 11) % 730) || ' days'),
       CASE WHEN i % 10 = 0 THEN NULL
            ELSE datetime('2022-01-01', '+' || ((i * 11) % 730 + 1 + i % 4) || ' days',
                          '+' || ((i * 97) % 86400) || ' seconds') END,
       CASE WHEN i % 10 = 0 THEN 'open' WHEN i % 25 = 0 THEN 'returned' ELSE 'shipped' END,
       CASE WHEN i % 17 = 0 THEN 'Gift wrap — «please»' END
FROM n;

CREATE TABLE order_lines (
  order_id   INTEGER NOT NULL REFERENCES orders (order_id),
  line_no    INTEGER NOT NULL,
  product_id INTEGER NOT NULL REFERENCES products (product_id),
  quantity   INTEGER NOT NULL,
  unit_price NUMERIC(10,2) NOT NULL,
  discount   REAL NOT NULL DEFAULT 0,
  PRIMARY KEY (order_id, line_no)
);

INSERT INTO order_lines (order_id, line_no, product_id, quantity, unit_price, discount)
WITH RECURSIVE n(i) AS (SELECT 1 UNION ALL SELECT i + 1 FROM n WHERE i < 1500),
     l(k) AS (SELECT 1 UNION ALL SELECT k + 1 FROM l WHERE k < 4)
SELECT i, k, p.product_id, 1 + (i * k) % 6, p.unit_price,
       CASE WHEN (i + k) % 7 = 0 THEN 0.1 ELSE 0 END
FROM n JOIN l ON k <= 1 + (i % 4)
JOIN products p ON p.product_id = ((i * 7 + k * 3) % 20) + 1;

CREATE INDEX orders_by_customer ON orders (customer_id);

CREATE INDEX order_lines_by_product ON order_lines (product_id);

CREATE VIEW order_totals AS
SELECT o.order_id, o.order_date, c.customer_name, r.region_name, o.status,
       COUNT(*) AS line_count,
       round(SUM(l.quantity * l.unit_price * (1 - l.discount)), 2) AS total
FROM orders o
JOIN customers c ON c.customer_id = o.customer_id
JOIN regions r ON r.region_id = c.region_id
JOIN order_lines l ON l.order_id = o.order_id
GROUP BY o.order_id, o.order_date, c.customer_name, r.region_name, o.status;
