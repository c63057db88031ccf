/*
 * Returns the SQL text that installs the server-side functions which reproduce Jet expression
 * rules: rendering values as text, "&" concatenation, "+" and "-" on mixed kinds, Mod and "\",
 * Val, Nz, date parsing and Format. The server chooses among same-named overloads by argument
 * types. kvx_format sends a pattern to kvx_format_number or kvx_format_date according to
 * kvx_pattern_kind. kvx_format_number splits the pattern into sections for kvx_format_section, and
 * that function and kvx_format_date split text into tokens with kvx_format_literal. CREATE OR
 * REPLACE lets the script run again. The DROP before kvx_sub(timestamp, timestamp) is needed
 * because the server cannot change a function's return type in place. The script ends by defining
 * kvx_functions_2, whose presence marks an installed database.
 */
#include "jetdb/server_functions.h"

namespace kvx::jetdb {

// Order inside the script matters for the LANGUAGE sql functions, because the server checks their
// bodies when it creates them. For that reason kvx_text, kvx_checked_date, kvx_pattern_kind and
// kvx_serial are defined before the sql functions that call them, while plpgsql bodies are
// resolved only when called. A date that kvx_add or kvx_sub moves outside years 100 to 9999 raises
// SQLSTATE 22008 rather than returning a value.
QByteArray serverFunctionsScript() {
    // Worked examples. kvx_text of numeric 2.50 gives "2.5". kvx_add("12", 3.5) passes the
    // numeric-text test, so it gives "15.5"; kvx_add("ab", 3) gives "ab3". kvx_val("&HFFFF") reads
    // 65535, which kvx_signed_word turns into -1; "&H10000" stays 65536. kvx_val(" 1 2d3x") strips
    // blanks, reads "12d3" as 12e3 and gives 12000. Format "#,##0.00" on 1234.5 groups thousands
    // and gives "1,234.50". "0," on 1500 scales to 1.5 and rounds to "2". "0;(0)" on -5 gives
    // "(5)". In kvx_format_date, longer names come first in the list, so "mmmm" is never read as
    // four "m".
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

-- Dates beyond year 9999 (or before 100) are out of Jet's range.
CREATE OR REPLACE FUNCTION kvx_checked_date(v timestamp) RETURNS timestamp
    LANGUAGE plpgsql IMMUTABLE AS $$
BEGIN
    IF v >= timestamp '10000-01-01' OR v < timestamp '0100-01-01' THEN
        RAISE EXCEPTION 'Date out of range in expression' USING ERRCODE = '22008';
    END IF;
    RETURN v;
END $$;

-- Jet's "+" and "-" where the statement does not show the kinds: numbers add, texts
-- concatenate, dates move by days, two dates give the days between. Null gives Null.
-- A numeric text adds to a number as a number; any other text is joined to it.
CREATE OR REPLACE FUNCTION kvx_add(a integer, b integer) RETURNS bigint
    LANGUAGE sql IMMUTABLE AS $$ SELECT a::bigint + b $$;
CREATE OR REPLACE FUNCTION kvx_add(a bigint, b bigint) RETURNS bigint
    LANGUAGE sql IMMUTABLE AS $$ SELECT a + b $$;
CREATE OR REPLACE FUNCTION kvx_add(a numeric, b numeric) RETURNS numeric
    LANGUAGE sql IMMUTABLE AS $$ SELECT a + b $$;
CREATE OR REPLACE FUNCTION kvx_add(a double precision, b double precision)
    RETURNS double precision LANGUAGE sql IMMUTABLE AS $$ SELECT a + b $$;
CREATE OR REPLACE FUNCTION kvx_add(a text, b text) RETURNS citext
    LANGUAGE sql IMMUTABLE AS $$ SELECT (a || b)::citext $$;
CREATE OR REPLACE FUNCTION kvx_add(a text, b double precision) RETURNS citext
    LANGUAGE sql IMMUTABLE AS $$
    SELECT CASE WHEN a ~ '^\s*[+-]?([0-9]+[.]?[0-9]*|[.][0-9]+)\s*$'
                THEN kvx_text(a::numeric + b::numeric) ELSE a || kvx_text(b) END::citext $$;
CREATE OR REPLACE FUNCTION kvx_add(a double precision, b text) RETURNS citext
    LANGUAGE sql IMMUTABLE AS $$
    SELECT CASE WHEN b ~ '^\s*[+-]?([0-9]+[.]?[0-9]*|[.][0-9]+)\s*$'
                THEN kvx_text(a::numeric + b::numeric) ELSE kvx_text(a) || b END::citext $$;
CREATE OR REPLACE FUNCTION kvx_add(a timestamp, b double precision) RETURNS timestamp
    LANGUAGE sql IMMUTABLE AS $$
    SELECT kvx_checked_date(date_trunc('second', a + b * interval '1 day')) $$;
CREATE OR REPLACE FUNCTION kvx_add(a double precision, b timestamp) RETURNS timestamp
    LANGUAGE sql IMMUTABLE AS $$ SELECT kvx_add(b, a) $$;
CREATE OR REPLACE FUNCTION kvx_add(a timestamp, b text) RETURNS timestamp
    LANGUAGE sql IMMUTABLE AS $$ SELECT kvx_add(a, b::double precision) $$;
CREATE OR REPLACE FUNCTION kvx_add(a text, b timestamp) RETURNS timestamp
    LANGUAGE sql IMMUTABLE AS $$ SELECT kvx_add(b, a::double precision) $$;
CREATE OR REPLACE FUNCTION kvx_sub(a integer, b integer) RETURNS bigint
    LANGUAGE sql IMMUTABLE AS $$ SELECT a::bigint - b $$;
CREATE OR REPLACE FUNCTION kvx_sub(a bigint, b bigint) RETURNS bigint
    LANGUAGE sql IMMUTABLE AS $$ SELECT a - b $$;
CREATE OR REPLACE FUNCTION kvx_sub(a numeric, b numeric) RETURNS numeric
    LANGUAGE sql IMMUTABLE AS $$ SELECT a - b $$;
CREATE OR REPLACE FUNCTION kvx_sub(a double precision, b double precision)
    RETURNS double precision LANGUAGE sql IMMUTABLE AS $$ SELECT a - b $$;
CREATE OR REPLACE FUNCTION kvx_sub(a text, b double precision) RETURNS numeric
    LANGUAGE sql IMMUTABLE AS $$ SELECT trim(a)::numeric - b::numeric $$;
CREATE OR REPLACE FUNCTION kvx_sub(a double precision, b text) RETURNS numeric
    LANGUAGE sql IMMUTABLE AS $$ SELECT a::numeric - trim(b)::numeric $$;
CREATE OR REPLACE FUNCTION kvx_sub(a timestamp, b double precision) RETURNS timestamp
    LANGUAGE sql IMMUTABLE AS $$
    SELECT kvx_checked_date(date_trunc('second', a - b * interval '1 day')) $$;
CREATE OR REPLACE FUNCTION kvx_sub(a timestamp, b text) RETURNS timestamp
    LANGUAGE sql IMMUTABLE AS $$ SELECT kvx_sub(a, b::double precision) $$;
-- Days between two dates: whole days read as whole numbers (it gave a double before).
DROP FUNCTION IF EXISTS kvx_sub(timestamp, timestamp);
CREATE FUNCTION kvx_sub(a timestamp, b timestamp) RETURNS numeric
    LANGUAGE sql IMMUTABLE AS $$ SELECT trim_scale(extract(epoch FROM a - b) / 86400) $$;

-- Mod and \ round their operands to whole numbers first.
CREATE OR REPLACE FUNCTION kvx_mod(a double precision, b double precision) RETURNS bigint
    LANGUAGE sql IMMUTABLE AS $$ SELECT round(a)::bigint % round(b)::bigint $$;
CREATE OR REPLACE FUNCTION kvx_intdiv(a double precision, b double precision) RETURNS bigint
    LANGUAGE sql IMMUTABLE AS $$ SELECT round(a)::bigint / round(b)::bigint $$;
CREATE OR REPLACE FUNCTION kvx_mod(a text, b double precision) RETURNS bigint
    LANGUAGE sql IMMUTABLE AS $$ SELECT kvx_mod(a::double precision, b) $$;
CREATE OR REPLACE FUNCTION kvx_mod(a double precision, b text) RETURNS bigint
    LANGUAGE sql IMMUTABLE AS $$ SELECT kvx_mod(a, b::double precision) $$;
CREATE OR REPLACE FUNCTION kvx_intdiv(a text, b double precision) RETURNS bigint
    LANGUAGE sql IMMUTABLE AS $$ SELECT kvx_intdiv(a::double precision, b) $$;
CREATE OR REPLACE FUNCTION kvx_intdiv(a double precision, b text) RETURNS bigint
    LANGUAGE sql IMMUTABLE AS $$ SELECT kvx_intdiv(a, b::double precision) $$;
CREATE OR REPLACE FUNCTION kvx_pow(a double precision, b double precision)
    RETURNS double precision LANGUAGE sql IMMUTABLE AS $$ SELECT power(a, b) $$;

CREATE OR REPLACE FUNCTION kvx_signed_word(n numeric) RETURNS numeric
    LANGUAGE sql IMMUTABLE AS $$
    SELECT trim_scale(CASE
        WHEN n <= 65535 THEN CASE WHEN n >= 32768 THEN n - 65536 ELSE n END
        WHEN n <= 4294967295 THEN CASE WHEN n >= 2147483648 THEN n - 4294967296 ELSE n END
        ELSE n END) $$;

-- VB's Val: blanks are skipped anywhere, then the leading number is read; none gives 0.
CREATE OR REPLACE FUNCTION kvx_val(t text) RETURNS numeric
    LANGUAGE plpgsql IMMUTABLE AS $$
DECLARE
    s text;
    m text;
    n numeric;
BEGIN
    IF t IS NULL THEN
        RETURN NULL;
    END IF;
    s := regexp_replace(t, '\s', '', 'g');
    -- &H and &O numbers are 16-bit when they fit, else 32-bit, signed.
    m := substring(s FROM '^&[hH]([0-9a-fA-F]+)');
    IF m IS NOT NULL THEN
        n := ('x' || lpad(m, 16, '0'))::bit(64)::bigint;
        RETURN kvx_signed_word(n);
    END IF;
    m := substring(s FROM '^&[oO]([0-7]+)');
    IF m IS NOT NULL THEN
        n := (SELECT sum(substr(m, i, 1)::int * 8::numeric ^ (length(m) - i))
              FROM generate_series(1, length(m)) i);
        RETURN kvx_signed_word(n);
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
    LANGUAGE sql IMMUTABLE AS $$ SELECT trim_scale(v) $$;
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

-- Nz with a value for Null: the server's coalesce wants one type, Jet's Nz does not.
CREATE OR REPLACE FUNCTION kvx_nz(v text, d text) RETURNS text
    LANGUAGE sql IMMUTABLE AS $$ SELECT coalesce(v, d) $$;
CREATE OR REPLACE FUNCTION kvx_nz(v integer, d integer) RETURNS integer
    LANGUAGE sql IMMUTABLE AS $$ SELECT coalesce(v, d) $$;
CREATE OR REPLACE FUNCTION kvx_nz(v bigint, d bigint) RETURNS bigint
    LANGUAGE sql IMMUTABLE AS $$ SELECT coalesce(v, d) $$;
CREATE OR REPLACE FUNCTION kvx_nz(v numeric, d numeric) RETURNS numeric
    LANGUAGE sql IMMUTABLE AS $$ SELECT coalesce(v, d) $$;
CREATE OR REPLACE FUNCTION kvx_nz(v double precision, d double precision)
    RETURNS double precision LANGUAGE sql IMMUTABLE AS $$ SELECT coalesce(v, d) $$;
CREATE OR REPLACE FUNCTION kvx_nz(v timestamp, d timestamp) RETURNS timestamp
    LANGUAGE sql IMMUTABLE AS $$ SELECT coalesce(v, d) $$;
CREATE OR REPLACE FUNCTION kvx_nz(v text, d double precision) RETURNS text
    LANGUAGE sql IMMUTABLE AS $$ SELECT coalesce(v, kvx_text(d)) $$;
CREATE OR REPLACE FUNCTION kvx_nz(v double precision, d text) RETURNS text
    LANGUAGE sql IMMUTABLE AS $$ SELECT coalesce(kvx_text(v), d) $$;

-- to_date with an Oracle-style pattern; Jet's "nn" minutes are read as "mi" and its "hh"
-- hours run to 24.
CREATE OR REPLACE FUNCTION kvx_todate(v text) RETURNS timestamp(0)
    LANGUAGE sql STABLE AS $$ SELECT v::timestamp(0) $$;
CREATE OR REPLACE FUNCTION kvx_todate(v timestamp) RETURNS timestamp(0)
    LANGUAGE sql IMMUTABLE AS $$ SELECT v::timestamp(0) $$;
CREATE OR REPLACE FUNCTION kvx_todate(v text, p text) RETURNS timestamp(0)
    LANGUAGE sql STABLE AS $$
    SELECT to_timestamp(v, regexp_replace(regexp_replace(p, 'nn', 'MI', 'gi'),
                                          'hh(?!24)', 'HH24', 'gi'))::timestamp(0) $$;

-- Format patterns as VB reads them: "..." and \x are literal. A pattern is for numbers when
-- it has 0 or # and no date letter, for dates when the other way round, else either.
CREATE OR REPLACE FUNCTION kvx_pattern_kind(p text) RETURNS text
    LANGUAGE plpgsql IMMUTABLE AS $$
DECLARE
    plain text := lower(regexp_replace(regexp_replace(p, '"[^"]*("|$)', '', 'g'), '\\.', '', 'g'));
    placeholders boolean := plain ~ '[0#]';
    letters boolean := plain ~ '[ymdhnswqg]';
BEGIN
    IF placeholders AND NOT letters THEN
        RETURN 'number';
    ELSIF letters AND NOT placeholders THEN
        RETURN 'date';
    END IF;
    RETURN 'either';
END $$;

-- Jet counts dates in days from 1899/12/30.
CREATE OR REPLACE FUNCTION kvx_serial(v timestamp) RETURNS double precision
    LANGUAGE sql IMMUTABLE AS $$
    SELECT extract(epoch FROM v - timestamp '1899-12-30')::double precision / 86400 $$;
CREATE OR REPLACE FUNCTION kvx_from_serial(d double precision) RETURNS timestamp
    LANGUAGE sql IMMUTABLE AS $$
    SELECT timestamp '1899-12-30' + round(d * 86400) * interval '1 second' $$;

-- The literal of a Format pattern at position i: "..." (to its closing quote, else to the
-- end) or \x. next is the position after it, i where no literal starts there.
CREATE OR REPLACE FUNCTION kvx_format_literal(p text, i int, OUT literal text, OUT next int)
    LANGUAGE plpgsql IMMUTABLE AS $$
DECLARE
    closing int;
BEGIN
    next := i;
    IF substr(p, i, 1) = '"' THEN
        closing := strpos(substr(p, i + 1), '"');
        IF closing = 0 THEN
            closing := length(p) - i + 1;
        END IF;
        literal := substr(p, i + 1, closing - 1);
        next := i + closing + 1;
    ELSIF substr(p, i, 1) = '\' AND i < length(p) THEN
        literal := substr(p, i + 1, 1);
        next := i + 2;
    END IF;
END $$;

-- VB's Format for dates: y yy yyyy q m mm mmm(m) d dd ddd(d) aaa(a) w ww h hh n nn s ss,
-- AM/PM, A/P, AMPM, the eras g gg ggg e ee; "m" means minutes right after an hour or
-- right before a second.
CREATE OR REPLACE FUNCTION kvx_format_date(v timestamp, p text) RETURNS text
    LANGUAGE plpgsql IMMUTABLE AS $$
DECLARE
    names constant text[] := ARRAY['ampm', 'am/pm', 'a/p', 'yyyy', 'yy', 'y', 'q', 'mmmm',
        'mmm', 'mm', 'm', 'dddd', 'ddd', 'dd', 'd', 'aaaa', 'aaa', 'ww', 'w', 'hh24', 'hh',
        'h', 'nn', 'n', 'ss', 's', 'ggg', 'gg', 'g', 'ee', 'e'];
    weekdays constant text[] := ARRAY['日', '月', '火', '水', '木', '金', '土'];
    tokens text[] := '{}';
    texts text[] := '{}';
    i int := 1;
    n int := length(p);
    c text;
    lit record;
    name text;
    matched boolean;
    k int;
    j int;
    before text;
    after text;
    twelve boolean;
    hour int;
    era_start date;
    era_name text;
    era_letter text;
    era_year int;
    out text := '';
    t text;
BEGIN
    WHILE i <= n LOOP
        c := substr(p, i, 1);
        SELECT * INTO lit FROM kvx_format_literal(p, i);
        IF lit.next <> i THEN
            tokens := tokens || 'lit'::text;
            texts := texts || lit.literal;
            i := lit.next;
            CONTINUE;
        END IF;
        matched := false;
        FOREACH name IN ARRAY names LOOP
            IF lower(substr(p, i, length(name))) = name THEN
                tokens := tokens || name;
                texts := texts || substr(p, i, length(name));
                i := i + length(name);
                matched := true;
                EXIT;
            END IF;
        END LOOP;
        IF NOT matched THEN
            tokens := tokens || 'lit'::text;
            texts := texts || c;
            i := i + 1;
        END IF;
    END LOOP;
    FOR k IN 1 .. coalesce(array_length(tokens, 1), 0) LOOP
        CONTINUE WHEN tokens[k] NOT IN ('m', 'mm');
        before := NULL;
        after := NULL;
        FOR j IN REVERSE k - 1 .. 1 LOOP
            IF tokens[j] <> 'lit' THEN
                before := tokens[j];
                EXIT;
            END IF;
        END LOOP;
        FOR j IN k + 1 .. array_length(tokens, 1) LOOP
            IF tokens[j] <> 'lit' THEN
                after := tokens[j];
                EXIT;
            END IF;
        END LOOP;
        IF before IN ('h', 'hh', 'hh24') OR after IN ('s', 'ss') THEN
            tokens[k] := CASE tokens[k] WHEN 'm' THEN 'n' ELSE 'nn' END;
        END IF;
    END LOOP;
    twelve := tokens && ARRAY['ampm', 'am/pm', 'a/p'];
    hour := extract(hour FROM v);
    IF twelve THEN
        hour := CASE WHEN hour % 12 = 0 THEN 12 ELSE hour % 12 END;
    END IF;
    SELECT e.start, e.name, e.letter INTO era_start, era_name, era_letter
        FROM (VALUES (date '2019-05-01', '令和', 'R'), (date '1989-01-08', '平成', 'H'),
                     (date '1926-12-25', '昭和', 'S'), (date '1912-07-30', '大正', 'T'),
                     (date '1868-01-25', '明治', 'M')) AS e(start, name, letter)
        WHERE v::date >= e.start ORDER BY e.start DESC LIMIT 1;
    era_year := CASE WHEN era_start IS NULL THEN extract(year FROM v)
                     ELSE extract(year FROM v) - extract(year FROM era_start) + 1 END;
    FOR k IN 1 .. coalesce(array_length(tokens, 1), 0) LOOP
        t := texts[k];
        out := out || CASE tokens[k]
            WHEN 'lit' THEN t
            WHEN 'yyyy' THEN to_char(v, 'YYYY')
            WHEN 'yy' THEN to_char(v, 'YY')
            WHEN 'y' THEN to_char(v, 'FMDDD')
            WHEN 'q' THEN to_char(v, 'Q')
            WHEN 'mmmm' THEN to_char(v, 'FMMM') || '月'
            WHEN 'mmm' THEN to_char(v, 'FMMM') || '月'
            WHEN 'mm' THEN to_char(v, 'MM')
            WHEN 'm' THEN to_char(v, 'FMMM')
            WHEN 'dddd' THEN weekdays[extract(dow FROM v)::int + 1] || '曜日'
            WHEN 'aaaa' THEN weekdays[extract(dow FROM v)::int + 1] || '曜日'
            WHEN 'ddd' THEN weekdays[extract(dow FROM v)::int + 1]
            WHEN 'aaa' THEN weekdays[extract(dow FROM v)::int + 1]
            WHEN 'dd' THEN to_char(v, 'DD')
            WHEN 'd' THEN to_char(v, 'FMDD')
            WHEN 'ww' THEN ((extract(doy FROM v)::int - 1
                             + extract(dow FROM date_trunc('year', v))::int) / 7 + 1)::text
            WHEN 'w' THEN (extract(dow FROM v)::int + 1)::text
            WHEN 'hh24' THEN lpad(hour::text, 2, '0')
            WHEN 'hh' THEN lpad(hour::text, 2, '0')
            WHEN 'h' THEN hour::text
            WHEN 'nn' THEN to_char(v, 'MI')
            WHEN 'n' THEN to_char(v, 'FMMI')
            WHEN 'ss' THEN to_char(v, 'SS')
            WHEN 's' THEN to_char(v, 'FMSS')
            WHEN 'ggg' THEN coalesce(era_name, '')
            WHEN 'gg' THEN coalesce(left(era_name, 1), '')
            WHEN 'g' THEN coalesce(era_letter, '')
            WHEN 'ee' THEN lpad(era_year::text, 2, '0')
            WHEN 'e' THEN era_year::text
            WHEN 'ampm' THEN CASE WHEN extract(hour FROM v) >= 12 THEN '午後' ELSE '午前' END
            ELSE CASE WHEN extract(hour FROM v) >= 12 THEN split_part(t, '/', 2)
                      ELSE split_part(t, '/', 1) END
        END;
    END LOOP;
    RETURN out;
END $$;

-- One section of a VB number pattern: 0 and # placeholders, "." the point, "," between
-- integer placeholders groups thousands and after them scales by 1000, "%" percent; the
-- value rounded half away from zero from its 15 significant digits.
CREATE OR REPLACE FUNCTION kvx_format_section(x double precision, section text,
                                              negative boolean) RETURNS text
    LANGUAGE plpgsql IMMUTABLE AS $$
DECLARE
    items text[] := '{}';
    texts text[] := '{}';
    i int := 1;
    n int := length(section);
    c text;
    lit record;
    seen_point boolean := false;
    point int;
    k int;
    grouping boolean := false;
    scale int := 0;
    has_before boolean;
    has_after boolean;
    int_placeholders int := 0;
    min_digits int := 0;
    frac_placeholders int := 0;
    zero_seen boolean := false;
    rounded numeric;
    int_digits text;
    frac_digits text;
    digits text;
    all_zero boolean;
    out text;
    placeholder_index int := 0;
    frac_index int := 0;
    spare int;
BEGIN
    WHILE i <= n LOOP
        c := substr(section, i, 1);
        SELECT * INTO lit FROM kvx_format_literal(section, i);
        IF lit.next <> i THEN
            items := items || 'lit'::text;
            texts := texts || lit.literal;
            i := lit.next;
            CONTINUE;
        END IF;
        IF c IN ('0', '#') OR (c = '.' AND NOT seen_point) OR (c = ',' AND NOT seen_point)
           OR c = '%' THEN
            items := items || c;
            seen_point := seen_point OR c = '.';
        ELSE
            items := items || 'lit'::text;
        END IF;
        texts := texts || c;
        i := i + 1;
    END LOOP;
    n := coalesce(array_length(items, 1), 0);
    point := coalesce(array_position(items, '.'), n + 1);
    FOR k IN 1 .. point - 1 LOOP
        CONTINUE WHEN items[k] <> ',';
        has_before := coalesce(items[1 : k - 1] && ARRAY['0', '#'], false);
        has_after := coalesce(items[k + 1 : point - 1] && ARRAY['0', '#'], false);
        items[k] := 'lit';
        IF has_before AND has_after THEN
            grouping := true;
            texts[k] := '';
        ELSIF has_before THEN
            scale := scale + 1;
            texts[k] := '';
        END IF;
    END LOOP;
    FOR k IN 1 .. n LOOP
        CONTINUE WHEN items[k] NOT IN ('0', '#');
        IF k > point THEN
            frac_placeholders := frac_placeholders + 1;
            CONTINUE;
        END IF;
        int_placeholders := int_placeholders + 1;
        zero_seen := zero_seen OR items[k] = '0';
        IF zero_seen THEN
            min_digits := min_digits + 1;
        END IF;
    END LOOP;
    FOR k IN 1 .. n LOOP
        IF items[k] = '%' THEN
            x := x * 100;
        END IF;
    END LOOP;
    x := x / 1000.0 ^ scale;
    rounded := round(x::numeric, frac_placeholders);
    int_digits := ltrim(split_part(rounded::text, '.', 1), '0');
    frac_digits := rpad(split_part(rounded::text, '.', 2), frac_placeholders, '0');
    all_zero := int_digits = '' AND frac_digits ~ '^0*$';
    digits := lpad(int_digits, greatest(min_digits, length(int_digits)), '0');
    IF grouping THEN
        digits := reverse(regexp_replace(reverse(digits), '(\d{3})(?=\d)', '\1,', 'g'));
    END IF;
    out := CASE WHEN negative AND NOT all_zero THEN '-' ELSE '' END;
    spare := CASE WHEN grouping THEN 0 ELSE length(digits) - int_placeholders END;
    FOR k IN 1 .. n LOOP
        IF k < point AND items[k] IN ('0', '#') THEN
            IF grouping THEN
                IF placeholder_index = 0 THEN
                    out := out || digits;
                END IF;
            ELSE
                IF placeholder_index = 0 AND spare > 0 THEN
                    out := out || left(digits, spare);
                END IF;
                IF spare + placeholder_index >= 0 AND spare + placeholder_index < length(digits) THEN
                    out := out || substr(digits, spare + placeholder_index + 1, 1);
                END IF;
            END IF;
            placeholder_index := placeholder_index + 1;
        ELSIF k > point AND items[k] IN ('0', '#') THEN
            IF items[k] = '0' OR substr(frac_digits, frac_index + 1) !~ '^0*$' THEN
                out := out || substr(frac_digits, frac_index + 1, 1);
            END IF;
            frac_index := frac_index + 1;
        ELSIF items[k] = '.' THEN
            IF int_placeholders = 0 THEN
                out := out || digits;
            END IF;
            out := out || '.';
        ELSE
            out := out || texts[k];
        END IF;
    END LOOP;
    RETURN out;
END $$;

-- Sections "positive;negative;zero"; an empty section falls back to the first.
CREATE OR REPLACE FUNCTION kvx_format_number(v double precision, p text) RETURNS text
    LANGUAGE plpgsql IMMUTABLE AS $$
DECLARE
    sections text[] := '{}';
    current text := '';
    i int := 1;
    n int := length(p);
    c text;
    lit record;
BEGIN
    WHILE i <= n LOOP
        c := substr(p, i, 1);
        SELECT * INTO lit FROM kvx_format_literal(p, i);
        IF lit.next <> i THEN
            current := current || substr(p, i, lit.next - i);
            i := lit.next;
        ELSIF c = ';' THEN
            sections := sections || current;
            current := '';
            i := i + 1;
        ELSE
            current := current || c;
            i := i + 1;
        END IF;
    END LOOP;
    sections := sections || current;
    IF v < 0 AND array_length(sections, 1) >= 2 AND sections[2] <> '' THEN
        RETURN kvx_format_section(-v, sections[2], false);
    ELSIF v = 0 AND array_length(sections, 1) >= 3 AND sections[3] <> '' THEN
        RETURN kvx_format_section(0, sections[3], false);
    END IF;
    RETURN kvx_format_section(abs(v), sections[1], v < 0);
END $$;

CREATE OR REPLACE FUNCTION kvx_format(v timestamp, p text) RETURNS text
    LANGUAGE sql IMMUTABLE AS $$
    SELECT CASE WHEN kvx_pattern_kind(p) = 'number' THEN kvx_format_number(kvx_serial(v), p)
                ELSE kvx_format_date(v, p) END $$;
CREATE OR REPLACE FUNCTION kvx_format(v double precision, p text) RETURNS text
    LANGUAGE sql IMMUTABLE AS $$
    SELECT CASE WHEN kvx_pattern_kind(p) = 'date' THEN kvx_format_date(kvx_from_serial(v), p)
                ELSE kvx_format_number(v, p) END $$;
-- A text is formatted as the number or date it reads as; any other text stays as it is.
CREATE OR REPLACE FUNCTION kvx_format(v text, p text) RETURNS text
    LANGUAGE plpgsql STABLE AS $$
BEGIN
    IF v IS NULL THEN
        RETURN NULL;
    END IF;
    IF v ~ '^\s*[+-]?([0-9]+[.]?[0-9]*|[.][0-9]+)([eE][+-]?[0-9]+)?\s*$' THEN
        RETURN kvx_format(v::double precision, p);
    END IF;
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

CREATE OR REPLACE FUNCTION kvx_functions_2() RETURNS integer
    LANGUAGE sql IMMUTABLE AS $$ SELECT 1 $$;
)SQL");
}

} // namespace kvx::jetdb
