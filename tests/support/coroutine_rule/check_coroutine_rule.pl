#!/usr/bin/perl
# The coroutine rule, checked: runs the program that shows which forms of
# `co_await` this compiler gets right (it fails when one the rule allows
# goes wrong), then reads every source file under the given folder for the
# forms it gets wrong:
#   - a co_await in the condition of an if, while, do, for or switch that
#     is not `co_await std::move(name)` of a task declared in the function;
#   - a lambda with captures written inside a co_await expression;
#   - a lambda coroutine with captures.
# Usage: check_coroutine_rule.pl FORMS_PROGRAM SOURCE_FOLDER
use strict;
use warnings;
use File::Find;

my ($forms, $folder) = @ARGV;
die "usage: $0 FORMS_PROGRAM SOURCE_FOLDER\n" unless defined $folder;

my $status = 0;
print "== the forms under this compiler\n";
system($forms) == 0 or $status = 1;

# The text without comments, strings and characters, lines kept in place.
sub code_of {
    my ($text) = @_;
    my $blank = sub { (my $s = $_[0]) =~ s/[^\n]/ /g; $s };
    $text =~ s{(//[^\n]*|/\*.*?\*/|R"([^(\s]*)\(.*?\)\2"|"(?:\\.|[^"\\\n])*"|'(?:\\.|[^'\\\n])*')}{$blank->($1)}gse;
    return $text;
}

sub line_at { my ($text, $offset) = @_; return 1 + (substr($text, 0, $offset) =~ tr/\n//); }

# From an opening parenthesis at $start to its match; the text inside.
sub balanced {
    my ($text, $start) = @_;
    my $depth = 0;
    for (my $i = $start; $i < length $text; ++$i) {
        my $c = substr($text, $i, 1);
        ++$depth if $c eq '(';
        --$depth if $c eq ')';
        return substr($text, $start + 1, $i - $start - 1) if $depth == 0;
    }
    return substr($text, $start + 1);
}

# The rest of the statement from $start: up to a `;` or an unmatched closing
# bracket.
sub statement_from {
    my ($text, $start) = @_;
    my $depth = 0;
    for (my $i = $start; $i < length $text; ++$i) {
        my $c = substr($text, $i, 1);
        if ($c =~ /[([{]/) { ++$depth; }
        elsif ($c =~ /[)\]}]/) { return substr($text, $start, $i - $start) if --$depth < 0; }
        elsif ($c eq ';' && $depth == 0) { return substr($text, $start, $i - $start); }
    }
    return substr($text, $start);
}

my $capturing_lambda = qr/\[\s*[^\]\s][^\]]*\]\s*(?:\([^()]*\)\s*)?(?:mutable\s*)?(?:->\s*[\w:<>, ]+?\s*)?\{/;
my @breaches;
find({ no_chdir => 1, wanted => sub {
    return unless /\.(?:cpp|h)$/;
    my $file = $File::Find::name;
    open(my $in, '<', $file) or die "$file: $!\n";
    my $code = code_of(do { local $/; <$in> });
    close $in;
    while ($code =~ /\b(?:if|while|switch|for)\s*\(/g) {
        my $open = pos($code) - 1;
        my $condition = balanced($code, $open);
        while ($condition =~ /\bco_await\b\s*(std::move\s*\(\s*(\w+)\s*\))?/g) {
            my $name = $2;
            next if defined $name && substr($code, 0, $open) =~ /Task<[^;]*>\s+\Q$name\E\s*[={(]|\bauto\s+\Q$name\E\s*=/;
            push @breaches, [$file, line_at($code, $open), "co_await in a condition: await into a local task or a variable first"];
        }
    }
    while ($code =~ /\bco_await\b/g) {
        my $start = pos($code);
        my $expression = statement_from($code, $start);
        push @breaches, [$file, line_at($code, $start), "a lambda with captures inside a co_await expression: name it, or build the task first"]
            if $expression =~ $capturing_lambda;
    }
    while ($code =~ /\[\s*[^\]\s][^\]]*\]\s*\([^()]*\)\s*(?:mutable\s*)?->\s*QCoro::Task\b/g) {
        push @breaches, [$file, line_at($code, $-[0]), "a lambda coroutine with captures: pass what it needs as parameters"];
    }
}}, $folder);

if (@breaches) {
    print "== breaches of the coroutine rule (docs/developing.md, developer notes)\n";
    printf "%s:%d: %s\n", @$_ for sort { $a->[0] cmp $b->[0] || $a->[1] <=> $b->[1] } @breaches;
    $status = 1;
}
exit $status;
