-- Validation rules of the demo database, in this database's dialect.
-- Arguments: 0 section, 1 token, 2 tracker model, 3 the value as typed.
-- Integer rules judge fInteiroDigitado (schema.sql): the number Tarvik will store.
INSERT INTO tDEf_VeiculoConfig (Secao, Token, Rastreador, Regra) VALUES (14, 1, 1310, 'select case when fInteiroDigitado(''%3:s'') not between 0 and 255 then ''Tempo de ignição: use de 0 a 255 s'' else '''' end');
INSERT INTO tDEf_VeiculoConfig (Secao, Token, Rastreador, Regra) VALUES (14, 9, 1310, 'select case when fInteiroDigitado(''%3:s'') > 120 then ''Limite acima de 120 km/h não é permitido'' else '''' end');
INSERT INTO tDEf_VeiculoConfig (Secao, Token, Rastreador, Regra) VALUES (16, 1, 1310, 'select case when %d = 16 and %d = 1 and %s = 1310 and fInteiroDigitado(''%s'') > 3600 then ''Intervalo máximo: 3600 s'' else '''' end');
INSERT INTO tDEf_VeiculoConfig (Secao, Token, Rastreador, Regra) VALUES (16, 1, 2000, 'select case when fInteiroDigitado(''%3:s'') < 30 then ''Intervalo mínimo de 30 s no modelo %2:s'' else '''' end');
INSERT INTO tDEf_VeiculoConfig (Secao, Token, Rastreador, Regra) VALUES (25, 2, 454, 'select case when length(''%3:s'') > 20 then ''APN com mais de 20 caracteres'' end');
INSERT INTO tDEf_VeiculoConfig (Secao, Token, Rastreador, Regra) VALUES (17, 10, 2000, '');
