// Integer expressions of scripts and of #if lines, by precedence climbing.
#include <optional>

#include "rcc.h"

namespace rcc {
namespace {

// Computes an expression's value while reading it, without building a tree: each precedence level
// is a method that takes its operands from the next tighter level and folds them from left to
// right. Evaluate and EvaluateStyle make one evaluator per expression, and the caller's pos, held
// by reference, is the cursor all levels share. Values are 32-bit unsigned and wrap; comparisons,
// division and remainder read them as signed. Where an operator could follow, any other token ends
// the expression and pos stays on it.
class Evaluator {
public:
    Evaluator(const std::vector<Token>& tokens, size_t& pos, bool preprocessor)
        : t_(tokens), pos_(pos), pp_(preprocessor) {}

    uint32_t expression() { return pp_ ? logicalOr() : bitOr(std::nullopt); }

    // The | level, optionally continuing from a value already known.
    uint32_t bitOr(std::optional<uint32_t> left) {
        uint32_t v = left ? *left : bitXor();
        while (isPunct("|")) {
            ++pos_;
            if (isNot()) {
                ++pos_;
                // The operand's bits are taken out of what has been gathered so far, so order
                // matters: 0x50 | NOT 0x10 gives 0x40, while a later | 0x10 would put the bit
                // back.
                v &= ~bitXor();
            } else {
                v |= bitXor();
            }
        }
        return v;
    }

    uint32_t unary() {
        // Each nested operator or parenthesis is one level of recursion here.
        if (++depth_ > kMaxNesting) fail("expression nests too deep");
        uint32_t v = primary();
        // Operands side by side do not add up, only nesting does: -(1) reaches depth 3, while 1 +
        // 1 + 1 stays at 1.
        --depth_;
        return v;
    }

    bool isLong() const { return isLong_; }

private:
    uint32_t primary() {
        const Token& k = peek();
        if (k.kind == Token::Punct &&
            (k.text == "-" || k.text == "~" || k.text == "+" || (pp_ && k.text == "!"))) {
            ++pos_;
            uint32_t v = unary();
            if (k.text == "-") return 0u - v;
            if (k.text == "~") return ~v;
            if (k.text == "!") return v == 0;
            return v;
        }
        if (isNot()) {
            ++pos_;
            return ~unary();
        }
        if (isPunct("(")) {
            ++pos_;
            uint32_t v = expression();
            if (!isPunct(")")) fail("')' expected");
            ++pos_;
            return v;
        }
        if (k.kind == Token::Number) {
            ++pos_;
            // One suffixed number anywhere makes the whole expression long, so isLong() has its
            // final value only after the parse.
            isLong_ = isLong_ || k.isLong;
            return k.number;
        }
        if (k.kind == Token::Ident) fail("'" + k.text + "' is not defined");
        fail(k.kind == Token::End ? "number expected at the end" : "number expected");
    }

    // Past the end the last token is returned again, so the list must hold at least one token.
    const Token& peek() const { return t_[std::min(pos_, t_.size() - 1)]; }
    bool isPunct(const char* p) const { return peek().kind == Token::Punct && peek().text == p; }
    bool isNot() const { return !pp_ && peek().kind == Token::Ident && peek().text == "NOT"; }
    [[noreturn]] void fail(const std::string& message) const {
        Fail(peek().file, peek().line, message);
    }

    uint32_t logicalOr() {
        // The right side is parsed whatever the left one is, as its tokens have to be consumed. 5
        // || 0 gives 1, but a lone 5 stays 5.
        uint32_t v = logicalAnd();
        while (isPunct("||")) ++pos_, v = (logicalAnd() != 0) | (v != 0);
        return v;
    }
    uint32_t logicalAnd() {
        uint32_t v = bitOr(std::nullopt);
        while (isPunct("&&")) ++pos_, v = (bitOr(std::nullopt) != 0) & (v != 0);
        return v;
    }
    uint32_t bitXor() {
        uint32_t v = bitAnd();
        while (pp_ && isPunct("^")) ++pos_, v ^= bitAnd();
        return v;
    }
    uint32_t bitAnd() {
        uint32_t v = equality();
        while (isPunct("&")) ++pos_, v &= equality();
        return v;
    }
    uint32_t equality() {
        uint32_t v = relation();
        while (pp_ && (isPunct("==") || isPunct("!="))) {
            bool eq = peek().text == "==";
            ++pos_;
            uint32_t r = relation();
            v = eq ? v == r : v != r;
        }
        return v;
    }
    uint32_t relation() {
        uint32_t v = shift();
        while (pp_ && (isPunct("<") || isPunct(">") || isPunct("<=") || isPunct(">="))) {
            std::string op = peek().text;
            ++pos_;
            // Compared as signed: -1 is held as 0xFFFFFFFF and must still be less than 0.
            auto l = static_cast<int32_t>(v), r = static_cast<int32_t>(shift());
            v = op == "<" ? l < r : op == ">" ? l > r : op == "<=" ? l <= r : l >= r;
        }
        return v;
    }
    uint32_t shift() {
        uint32_t v = additive();
        while (pp_ && (isPunct("<<") || isPunct(">>"))) {
            bool left = peek().text == "<<";
            ++pos_;
            // A shift by 32 or more is undefined in C++, so only the low five bits of the count
            // are used: 1 << 33 gives 2.
            uint32_t r = additive() & 31;
            v = left ? v << r : v >> r;
        }
        return v;
    }
    uint32_t additive() {
        uint32_t v = multiplicative();
        while (isPunct("+") || isPunct("-")) {
            bool plus = peek().text == "+";
            ++pos_;
            uint32_t r = multiplicative();
            v = plus ? v + r : v - r;
        }
        return v;
    }
    uint32_t multiplicative() {
        uint32_t v = unary();
        while (isPunct("*") || isPunct("/") || (pp_ && isPunct("%"))) {
            std::string op = peek().text;
            ++pos_;
            uint32_t r = unary();
            if (op == "*") {
                v *= r;
                continue;
            }
            if (r == 0) fail("division by zero");
            auto l = static_cast<int32_t>(v), d = static_cast<int32_t>(r);
            if (l == INT32_MIN && d == -1)
                v = static_cast<uint32_t>(l);
            else
                v = static_cast<uint32_t>(op == "/" ? l / d : l % d);
        }
        return v;
    }

    const std::vector<Token>& t_;
    size_t& pos_;
    bool pp_;
    bool isLong_ = false;
    int depth_ = 0;
};

} // namespace

ExprResult Evaluate(const std::vector<Token>& tokens, size_t& pos, bool preprocessor) {
    Evaluator e(tokens, pos, preprocessor);
    uint32_t v = e.expression();
    return {v, e.isLong()};
}

uint32_t EvaluateStyle(const std::vector<Token>& tokens, size_t& pos, uint32_t defaults) {
    Evaluator e(tokens, pos, false);
    if (pos < tokens.size() && tokens[pos].kind == Token::Ident && tokens[pos].text == "NOT") {
        ++pos;
        // NOT takes one operand, then bitOr carries on from the reduced defaults. With defaults
        // 0x50 and NOT 0x10 | 2, the start value is 0x40 and the result 0x42.
        return e.bitOr(defaults & ~e.unary());
    }
    return defaults | e.expression();
}

} // namespace rcc
