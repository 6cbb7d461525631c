# The medians of interleaved benchmark runs, this build beside an earlier
# one: each input line is "before|after name=value name=value ...", and each
# name gets a row with the median of each build's runs.
{
    for (i = 2; i <= NF; ++i) {
        split($i, kv, "=")
        key = kv[1]
        value[$1, key, ++count[$1, key]] = kv[2]
        if (!(key in seen)) { seen[key] = 1; keys[++nkeys] = key }
    }
}
function median(which, key,   n, i, j, t, v) {
    n = count[which, key]
    for (i = 1; i <= n; ++i) v[i] = value[which, key, i]
    for (i = 1; i <= n; ++i) for (j = i + 1; j <= n; ++j) if (v[j] + 0 < v[i] + 0) { t = v[i]; v[i] = v[j]; v[j] = t }
    return v[int((n + 1) / 2)]
}
END {
    printf "%-22s %12s %12s\n", "median of " count["after", keys[1]] " runs", "before", "after"
    for (k = 1; k <= nkeys; ++k) printf "%-22s %12.2f %12.2f\n", keys[k], median("before", keys[k]), median("after", keys[k])
}
