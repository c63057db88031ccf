#include "jetdb/server_functions.h"

namespace kvx::jetdb {

QByteArray serverFunctionsScript() {
    return QByteArrayLiteral(R"SQL(
CREATE EXTENSION IF NOT EXISTS citext;

CREATE OR REPLACE FUNCTION kvx_text(v text) RETURNS text
    LANGUAGE sql IMMUTABLE AS $$ SELECT v $$;
CREATE OR REPLACE FUNCTION kvx_text(v integer) RETURNS text
    LANGUAGE sql IMMUTABLE AS $$ SELECT v::text $$;
CREATE OR REPLACE FUNCTION kvx_text(v bigint) RETURNS text
    LANGUAGE sql IMMUTABLE AS $$ SELECT v::text $$;
CREATE OR REPLACE FUNCTION kvx_text(v numeric) RETURNS text
    LANGUAGE sql IMMUTABLE AS $$ SELECT trim_scale(v)::text $$;
CREATE OR REPLACE FUNCTION kvx_text(v double precision) RETURNS text
    LANGUAGE sql IMMUTABLE AS $$
    SELECT CASE WHEN v = trunc(v) AND abs(v) < 1e15 THEN trunc(v)::bigint::text
                ELSE upper(v::text) END $$;
CREATE OR REPLACE FUNCTION kvx_text(v timestamp) RETURNS text
    LANGUAGE sql IMMUTABLE AS $$
    SELECT CASE WHEN v = date_trunc('day', v) THEN to_char(v, 'YYYY/MM/DD')
                ELSE to_char(v, 'YYYY/MM/DD HH24:MI:SS') END $$;

-- Jet's "&": Null reads as an empty text; Null & Null is Null.
CREATE OR REPLACE FUNCTION kvx_concat(a text, b text) RETURNS citext
    LANGUAGE sql IMMUTABLE AS $$
    SELECT CASE WHEN a IS NULL AND b IS NULL THEN NULL
                ELSE (coalesce(a, '') || coalesce(b, ''))::citext END $$;

-- Jet's "+" and "-" where the statement does not show the kinds: numbers add, texts
-- concatenate, dates move by days, two dates give the days between. Null gives Null.
CREATE OR REPLACE FUNCTION kvx_add(a integer, b integer) RETURNS bigint
    LANGUAGE sql IMMUTABLE AS $$ SELECT a::bigint + b $$;
CREATE OR REPLACE FUNCTION kvx_add(a numeric, b numeric) RETURNS numeric
    LANGUAGE sql IMMUTABLE AS $$ SELECT a + b $$;
CREATE OR REPLACE FUNCTION kvx_add(a double precision, b double precision)
    RETURNS double precision LANGUAGE sql IMMUTABLE AS $$ SELECT a + b $$;
CREATE OR REPLACE FUNCTION kvx_add(a text, b text) RETURNS citext
    LANGUAGE sql IMMUTABLE AS $$ SELECT (a || b)::citext $$;
CREATE OR REPLACE FUNCTION kvx_add(a timestamp, b double precision) RETURNS timestamp
    LANGUAGE sql IMMUTABLE AS $$ SELECT date_trunc('second', a + b * interval '1 day') $$;
CREATE OR REPLACE FUNCTION kvx_add(a double precision, b timestamp) RETURNS timestamp
    LANGUAGE sql IMMUTABLE AS $$ SELECT date_trunc('second', b + a * interval '1 day') $$;
CREATE OR REPLACE FUNCTION kvx_sub(a integer, b integer) RETURNS bigint
    LANGUAGE sql IMMUTABLE AS $$ SELECT a::bigint - b $$;
CREATE OR REPLACE FUNCTION kvx_sub(a numeric, b numeric) RETURNS numeric
    LANGUAGE sql IMMUTABLE AS $$ SELECT a - b $$;
CREATE OR REPLACE FUNCTION kvx_sub(a double precision, b double precision)
    RETURNS double precision LANGUAGE sql IMMUTABLE AS $$ SELECT a - b $$;
CREATE OR REPLACE FUNCTION kvx_sub(a timestamp, b double precision) RETURNS timestamp
    LANGUAGE sql IMMUTABLE AS $$ SELECT date_trunc('second', a - b * interval '1 day') $$;
CREATE OR REPLACE FUNCTION kvx_sub(a timestamp, b timestamp) RETURNS double precision
    LANGUAGE sql IMMUTABLE AS $$ SELECT extract(epoch FROM a - b)::double precision / 86400 $$;

-- Mod and \ round their operands to whole numbers first.
CREATE OR REPLACE FUNCTION kvx_mod(a double precision, b double precision) RETURNS bigint
    LANGUAGE sql IMMUTABLE AS $$ SELECT round(a)::bigint % round(b)::bigint $$;
CREATE OR REPLACE FUNCTION kvx_intdiv(a double precision, b double precision) RETURNS bigint
    LANGUAGE sql IMMUTABLE AS $$ SELECT round(a)::bigint / round(b)::bigint $$;
CREATE OR REPLACE FUNCTION kvx_pow(a double precision, b double precision)
    RETURNS double precision LANGUAGE sql IMMUTABLE AS $$ SELECT power(a, b) $$;

-- VB's Val: blanks are skipped anywhere, then the leading number is read; none gives 0.
CREATE OR REPLACE FUNCTION kvx_val(t text) RETURNS numeric
    LANGUAGE plpgsql IMMUTABLE AS $$
DECLARE
    s text;
    m text;
BEGIN
    IF t IS NULL THEN
        RETURN NULL;
    END IF;
    s := regexp_replace(t, '\s', '', 'g');
    m := substring(s FROM '^&[hH]([0-9a-fA-F]+)');
    IF m IS NOT NULL THEN
        RETURN ('x' || lpad(m, 16, '0'))::bit(64)::bigint;
    END IF;
    m := substring(s FROM '^&[oO]([0-7]+)');
    IF m IS NOT NULL THEN
        RETURN (SELECT sum(substr(m, i, 1)::int * 8 ^ (length(m) - i))
                FROM generate_series(1, length(m)) i)::numeric;
    END IF;
    m := substring(s FROM '^[+-]?(?:[0-9]+[.]?[0-9]*|[.][0-9]+)(?:[eEdD][+-]?[0-9]+)?');
    IF m IS NULL THEN
        RETURN 0;
    END IF;
    RETURN trim_scale(translate(m, 'dD', 'ee')::numeric);
EXCEPTION WHEN others THEN
    RETURN 0;
END $$;
CREATE OR REPLACE FUNCTION kvx_val(v numeric) RETURNS numeric
    LANGUAGE sql IMMUTABLE AS $$ SELECT v $$;
CREATE OR REPLACE FUNCTION kvx_val(v double precision) RETURNS double precision
    LANGUAGE sql IMMUTABLE AS $$ SELECT v $$;

-- Nz with one argument: the empty value of the argument's kind.
CREATE OR REPLACE FUNCTION kvx_nz(v text) RETURNS text
    LANGUAGE sql IMMUTABLE AS $$ SELECT coalesce(v, '') $$;
CREATE OR REPLACE FUNCTION kvx_nz(v integer) RETURNS integer
    LANGUAGE sql IMMUTABLE AS $$ SELECT coalesce(v, 0) $$;
CREATE OR REPLACE FUNCTION kvx_nz(v numeric) RETURNS numeric
    LANGUAGE sql IMMUTABLE AS $$ SELECT coalesce(v, 0) $$;
CREATE OR REPLACE FUNCTION kvx_nz(v double precision) RETURNS double precision
    LANGUAGE sql IMMUTABLE AS $$ SELECT coalesce(v, 0) $$;
CREATE OR REPLACE FUNCTION kvx_nz(v timestamp) RETURNS timestamp
    LANGUAGE sql IMMUTABLE AS $$ SELECT v $$;

-- to_date with an Oracle-style pattern; Jet's "nn" minutes are read as "mi".
CREATE OR REPLACE FUNCTION kvx_todate(v text) RETURNS timestamp(0)
    LANGUAGE sql STABLE AS $$ SELECT v::timestamp(0) $$;
CREATE OR REPLACE FUNCTION kvx_todate(v timestamp) RETURNS timestamp(0)
    LANGUAGE sql IMMUTABLE AS $$ SELECT v::timestamp(0) $$;
CREATE OR REPLACE FUNCTION kvx_todate(v text, p text) RETURNS timestamp(0)
    LANGUAGE sql STABLE AS $$
    SELECT to_timestamp(v, replace(replace(p, 'nn', 'mi'), 'NN', 'MI'))::timestamp(0) $$;

-- VB's Format for dates: yyyy yy mm m dd d hh h nn n ss s; "m" right after an hour means
-- minutes; "..." and \x are literal, every other character too.
CREATE OR REPLACE FUNCTION kvx_format(v timestamp, p text) RETURNS text
    LANGUAGE plpgsql STABLE AS $$
DECLARE
    out text := '';
    i int := 1;
    n int := length(p);
    c text;
    run int;
    lastHour boolean := false;
    closing int;
BEGIN
    IF v IS NULL OR p IS NULL THEN
        RETURN NULL;
    END IF;
    WHILE i <= n LOOP
        c := lower(substr(p, i, 1));
        IF c = '"' THEN
            closing := strpos(substr(p, i + 1), '"');
            IF closing = 0 THEN
                out := out || substr(p, i + 1);
                EXIT;
            END IF;
            out := out || substr(p, i + 1, closing - 1);
            i := i + closing + 1;
            CONTINUE;
        ELSIF c = '\' THEN
            out := out || substr(p, i + 1, 1);
            i := i + 2;
            CONTINUE;
        END IF;
        run := 1;
        WHILE i + run <= n AND lower(substr(p, i + run, 1)) = c LOOP
            run := run + 1;
        END LOOP;
        IF c = 'y' THEN
            out := out || CASE WHEN run >= 4 THEN to_char(v, 'YYYY') ELSE to_char(v, 'YY') END;
        ELSIF c = 'm' AND lastHour THEN
            out := out || CASE WHEN run >= 2 THEN to_char(v, 'MI') ELSE to_char(v, 'FMMI') END;
        ELSIF c = 'm' THEN
            out := out || CASE WHEN run >= 2 THEN to_char(v, 'MM') ELSE to_char(v, 'FMMM') END;
        ELSIF c = 'd' THEN
            out := out || CASE WHEN run >= 2 THEN to_char(v, 'DD') ELSE to_char(v, 'FMDD') END;
        ELSIF c = 'h' THEN
            out := out || CASE WHEN run >= 2 THEN to_char(v, 'HH24') ELSE to_char(v, 'FMHH24') END;
        ELSIF c = 'n' THEN
            out := out || CASE WHEN run >= 2 THEN to_char(v, 'MI') ELSE to_char(v, 'FMMI') END;
        ELSIF c = 's' THEN
            out := out || CASE WHEN run >= 2 THEN to_char(v, 'SS') ELSE to_char(v, 'FMSS') END;
        ELSE
            out := out || substr(p, i, run);
        END IF;
        IF c NOT IN (' ', ':') THEN
            lastHour := c = 'h';
        END IF;
        i := i + run;
    END LOOP;
    RETURN out;
END $$;
-- Numbers: 0 and # placeholders, "." and "," as in VB.
CREATE OR REPLACE FUNCTION kvx_format(v double precision, p text) RETURNS text
    LANGUAGE plpgsql IMMUTABLE AS $$
BEGIN
    IF v IS NULL OR p IS NULL THEN
        RETURN NULL;
    END IF;
    IF p !~ '[0#]' THEN
        RETURN p;
    END IF;
    RETURN to_char(v, 'FM' || replace(translate(p, '#', '9'), '.', 'D'));
END $$;
CREATE OR REPLACE FUNCTION kvx_format(v text, p text) RETURNS text
    LANGUAGE plpgsql STABLE AS $$
BEGIN
    IF v IS NULL THEN
        RETURN NULL;
    END IF;
    BEGIN
        RETURN kvx_format(v::double precision, p);
    EXCEPTION WHEN others THEN
    END;
    BEGIN
        RETURN kvx_format(v::timestamp, p);
    EXCEPTION WHEN others THEN
    END;
    RETURN v;
END $$;
CREATE OR REPLACE FUNCTION kvx_format(v text) RETURNS text
    LANGUAGE sql IMMUTABLE AS $$ SELECT v $$;
CREATE OR REPLACE FUNCTION kvx_format(v double precision) RETURNS text
    LANGUAGE sql IMMUTABLE AS $$ SELECT kvx_text(v) $$;
CREATE OR REPLACE FUNCTION kvx_format(v timestamp) RETURNS text
    LANGUAGE sql IMMUTABLE AS $$ SELECT kvx_text(v) $$;

CREATE OR REPLACE FUNCTION kvx_functions_1() RETURNS integer
    LANGUAGE sql IMMUTABLE AS $$ SELECT 1 $$;
)SQL");
}

} // namespace kvx::jetdb
