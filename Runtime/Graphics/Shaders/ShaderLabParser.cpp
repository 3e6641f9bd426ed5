/*
 * Turns ShaderLab text into a ParserShader tree and supplies the default state, channel binding
 * helpers and destructors that tree needs. ParseShaderText locks a mutex, binds the process
 * scanner to the text and runs a ShaderTextParser, a recursive-descent parser with one token of
 * lookahead. State commands write to the top of a stack of ParserShaderState copies, so
 * categories, subshaders and passes inherit from the scope around them, and programs wait in
 * per-kind slots until their pass closes. The first failure stops the parse and the partly built
 * tree is deleted.
 */
#include "Runtime/Graphics/Shaders/ShaderLabParser.h"

#include <cmath>
#include <cstring>

#include "Runtime/Core/Memory/StackAllocator.h"
#include "Runtime/Core/Threads/Mutex.h"
#include "Runtime/Core/Utilities/StringUtilities.h"
#include "Runtime/Graphics/Device/FastPropertyName.h"
#include "Runtime/Graphics/Shaders/ShaderKeywords.h"
#include "Runtime/Graphics/Shaders/ShaderLabScanner.h"
#include "Runtime/Graphics/Shaders/ShaderMessageList.h"
#include "Runtime/Graphics/Shaders/ShaderProgram.h"
#include "Runtime/Graphics/Shaders/ShaderRuntimeState.h"
#include "Runtime/Graphics/Shaders/ShaderTags.h"

namespace
{
using namespace ShaderLab;

// The parse's symbol stack starts at 200 entries and doubles up to this.
constexpr int kMaxParseDepth = 10000;
// Symbols a nested construct keeps on the stack while its body is read
// (keyword, "{", the list of commands, the list of items).
constexpr int kScopeDepth = 4;
// Size given to the StackAllocator that each ParseShaderText call creates and hands to the
// scanner.
constexpr size_t kTempStringBytes = 32768;

// Outcome of Run. Zero is the one success value; ParseShaderText turns the other two into a null
// shader.
enum ParseResult : int
{
    kParseOK = 0,
    kParseSyntaxError = 1,
    // Raised by Enter when nesting passes kMaxParseDepth; it says nothing about the heap.
    kParseMemoryExhausted = 2,
};

// A StateValue holds either a number or a property name. This builds the number form and leaves
// the name as a new StateValue has it; ParsePropertyValue builds the other form.
StateValue LiteralValue(const float value)
{
    StateValue result;
    result.value = value;
    return result;
}

// Drops the fraction; out-of-range values saturate and NaN is 0.
int32_t TruncateToInt(const float value)
{
    // NaN has to go first: it fails both range comparisons below and would reach the cast, which
    // is undefined for it.
    if (std::isnan(value))
        return 0;
    // As a float this constant rounds up to 2147483648, so the test catches everything from 2^31
    // up and what passes fits an int32_t. 3e9 gives 2147483647, while 3.9 gives 3 and -3.9 gives
    // -3.
    if (value >= 2147483647.0f)
        return INT32_MAX;
    if (value <= -2147483648.0f)
        return INT32_MIN;
    return int32_t(value);
}

// A function-local static is built on first use, and the language makes that first use
// thread-safe, so a parse may start from any thread without a separate setup step.
Mutex& GetParseMutex()
{
    static Mutex mutex;
    return mutex;
}

// Holds everything one parse needs. Its methods return false once a failure has been recorded
// through Fail, and callers pass that false straight up without cleaning shared state: the
// destructor frees whatever is left on the state stack, in the slots and in the lookahead.
class ShaderTextParser
{
public:
    ShaderTextParser(ParserShader& shader, ShaderMessageList& messages, const GfxDeviceRenderer renderer,
                     Scanner& scanner)
        : m_Shader(shader), m_Messages(messages), m_Renderer(renderer), m_Scanner(scanner)
    {
        // The bottom entry carries the default state that the outermost scopes copy. It stays
        // until the destructor, so Top has an entry to return throughout the parse.
        ParserShaderState* const defaults = NewWithLabel<ParserShaderState>(MemoryLabel::Shader);
        m_States.push_back(defaults);
    }

    // Works after success and after a failure at any depth. The scanner must still be open here,
    // because a pending lookahead gives its text back to it. States of scopes that never closed
    // and programs that never reached a pass are freed too.
    ~ShaderTextParser()
    {
        ReleaseLookahead();
        for (ParserShaderState* const state : m_States)
            DeleteWithLabel(state, MemoryLabel::Shader);
        ClearSlots();
    }

    // Meant to be called once per object: the state stack, the lookahead and m_Result are not
    // reset here.
    int Run()
    {
        m_Depth = 1;
        if (!ParseShader())
            return m_Result != kParseOK ? m_Result : kParseSyntaxError;
        return kParseOK;
    }

private:
    // --- Tokens

    int Peek()
    {
        // Reads the next token only when none is pending, so repeated calls return the same token.
        // m_Value describes that token until Consume; a caller that needs its number, integer or
        // text must read it before consuming.
        if (m_Token < 0)
            m_Token = m_Scanner.Next(m_Value);
        return m_Token;
    }

    // Gives the pending token's text back to the scanner and clears the pointer, so a second call,
    // such as the destructor's after a Consume, releases nothing twice.
    void ReleaseLookahead()
    {
        if (m_Token >= 0 && m_Value.text != nullptr)
            m_Scanner.ReleaseText(m_Value.text);
        m_Value.text = nullptr;
    }

    // Drops the pending token without reading another; the scanner advances at the next Peek. At
    // most one token's text is therefore held at a time.
    void Consume()
    {
        ReleaseLookahead();
        m_Token = -1;
    }

    // Copies the text before Consume releases it, which makes the result independent of the
    // scanner's storage. A token without text gives an empty string.
    EngineString TakeText()
    {
        EngineString text;
        if (m_Value.text != nullptr)
            text.assign(m_Value.text, m_Value.length);
        Consume();
        return text;
    }

    // Records and reports the first failure only; later calls while the parse unwinds leave the
    // result and the messages alone. It returns false in every case so that callers can write
    // "return Fail(...)".
    bool Fail(const int result, const char* message)
    {
        if (m_Result == kParseOK)
        {
            m_Result = result;
            m_Scanner.ReportParseError(message);
        }
        return false;
    }

    bool SyntaxError() { return Fail(kParseSyntaxError, "syntax error"); }

    // Consumes the token if it matches. On a mismatch the token stays pending and the failure is
    // recorded.
    bool Expect(const int token)
    {
        if (Peek() != token)
            return SyntaxError();
        Consume();
        return true;
    }

    // Leaves the output untouched on a mismatch, and replaces what it held on a match, so a
    // repeated command keeps its last text.
    bool ExpectText(const int token, EngineString& text)
    {
        if (Peek() != token)
            return SyntaxError();
        text = TakeText();
        return true;
    }

    bool ExpectNumber(float& value)
    {
        if (Peek() != kTokenNumber)
            return SyntaxError();
        value = m_Value.number;
        Consume();
        return true;
    }

    bool ExpectInteger(const int token, int32_t& value)
    {
        if (Peek() != token)
            return SyntaxError();
        value = m_Value.integer;
        Consume();
        return true;
    }

    // Accounts for nesting in stack symbols. Run starts the count at 1, the shader's braces take
    // it to 5 and each open category adds 4, so 2498 nested categories reach 9997 and one more, at
    // 10001, fails. A failed Enter is not undone, since the parse ends there. On success the
    // caller owes a Leave with the same number when its scope closes.
    bool Enter(const int symbols)
    {
        m_Depth += symbols;
        if (m_Depth > kMaxParseDepth)
            return Fail(kParseMemoryExhausted, "memory exhausted");
        return true;
    }

    void Leave(const int symbols) { m_Depth -= symbols; }

    // --- State scopes

    ParserShaderState& Top() { return *m_States.back(); }

    // Opens a scope that starts with everything the enclosing one has set so far. Commands in the
    // new scope change the copy, so the enclosing state is unaffected. Pair it with PopState.
    void PushStateCopy() { m_States.push_back(NewWithLabel<ParserShaderState>(MemoryLabel::Shader, Top())); }

    // Call it only for a scope opened by PushStateCopy; popping the defaults entry would leave Top
    // with nothing to refer to.
    void PopState()
    {
        DeleteWithLabel(m_States.back(), MemoryLabel::Shader);
        m_States.pop_back();
    }

    // Deletes programs that no pass has taken over and nulls the slots, so it can be called
    // repeatedly.
    void ClearSlots()
    {
        for (ParserProgram*& slot : m_Slots)
        {
            if (slot != nullptr)
                DeleteWithLabel(slot, MemoryLabel::Shader);
            slot = nullptr;
        }
    }

    // Adds a complaint at the scanner's current line without failing the parse. Passing false for
    // warning makes it an error, and the tree is still returned.
    void AddMessage(const EngineString& text, const bool warning)
    {
        m_Messages.Add(text.c_str(), m_Scanner.GetLine(), warning);
    }

    // --- Values

    // number, or [name] read as a float property.
    bool ParseValue(StateValue& value)
    {
        if (Peek() == kTokenNumber)
        {
            value = LiteralValue(m_Value.number);
            Consume();
            return true;
        }
        return ParsePropertyValue(value);
    }

    // Reads [name] and stores the interned index of the name. A bracket token without text interns
    // the empty string.
    bool ParsePropertyValue(StateValue& value)
    {
        if (Peek() != kTokenBracket)
            return SyntaxError();
        // Starting from a new StateValue drops any number or name that an earlier command or an
        // enclosing scope left in this field.
        value = StateValue();
        value.name.index = FastPropertyName::InternName(m_Value.text != nullptr ? m_Value.text : "");
        Consume();
        return true;
    }

    // A value word of the class, or [name].
    bool ParseWordValue(const int token, StateValue& value)
    {
        if (Peek() == token)
        {
            value = LiteralValue(float(m_Value.integer));
            Consume();
            return true;
        }
        return ParsePropertyValue(value);
    }

    // "(" v "," v "," v ["," v] ")" or [name]. The fixed-function colours
    // that use it are not kept.
    bool ParseColor()
    {
        // The property name is dropped without being interned, because nothing reads the colour
        // afterwards.
        if (Peek() == kTokenBracket)
        {
            Consume();
            return true;
        }
        if (!Expect('('))
            return false;
        StateValue ignored;
        for (int i = 0; i < 3; ++i)
        {
            if (i != 0 && !Expect(','))
                return false;
            if (!ParseValue(ignored))
                return false;
        }
        if (Peek() == ',')
        {
            Consume();
            if (!ParseValue(ignored))
                return false;
        }
        return Expect(')');
    }

    // For state held as a plain bool, such as Lighting, where [name] is a syntax error.
    // ParseOnOffValue is the variant that also takes a property.
    bool ParseOnOff(bool& value)
    {
        const int token = Peek();
        if (token != kTokenTrue && token != kTokenFalse)
            return SyntaxError();
        value = token == kTokenTrue;
        Consume();
        return true;
    }

    // On / Off / [name] as 1 / 0 / property.
    // "Off" reads as 0; anything else as a value word of the given kind.
    bool ParseOffOrWordValue(const int token, StateValue& value)
    {
        // The scanner has one token for the word "Off" wherever it appears, so it must be tested
        // before the value words of the given kind.
        if (Peek() == kTokenFalse)
        {
            Consume();
            value = LiteralValue(0.0f);
            return true;
        }
        return ParseWordValue(token, value);
    }

    // Used by the commands whose state is a StateValue, ZWrite and AlphaToMask.
    bool ParseOnOffValue(StateValue& value)
    {
        const int token = Peek();
        if (token == kTokenTrue || token == kTokenFalse)
        {
            value = LiteralValue(token == kTokenTrue ? 1.0f : 0.0f);
            Consume();
            return true;
        }
        return ParsePropertyValue(value);
    }

    // --- Shader

    bool ParseShader()
    {
        // Reads the keyword, the quoted name, the optional Properties block and the body.
        // Properties are accepted only as the first thing inside the braces; ParseBody has no case
        // for them.
        if (!Expect(kTokenShader) || !ExpectText(kTokenString, m_Shader.name))
            return false;
        // Set as soon as the name is known, before the rest of the text is read. ParseShaderText
        // cleared the previous name.
        SetCurrentShaderName(m_Shader.name);
        if (!Expect('{') || !Enter(4))
            return false;
        if (Peek() == kTokenProperties && !ParseProperties())
            return false;
        if (!ParseBody())
            return false;
        if (!Expect('}'))
            return false;
        // Anything after the closing brace is a syntax error, so one text holds exactly one
        // shader.
        return Peek() == kTokenEnd || SyntaxError();
    }

    // Body items; categories are opened and closed here without recursion,
    // so deep nesting costs heap, not call stack.
    bool ParseBody()
    {
        int openCategories = 0;
        for (;;)
        {
            switch (Peek())
            {
            case '}':
                // The brace that closes the shader itself stays pending; ParseShader expects it.
                if (openCategories == 0)
                    return true;
                // Undoes what the Category case set up. What follows the category inherits from
                // the scope outside it again.
                Consume();
                PopState();
                Leave(kScopeDepth);
                --openCategories;
                break;
            case kTokenCategory:
                Consume();
                if (!Expect('{') || !Enter(kScopeDepth))
                    return false;
                PushStateCopy();
                ++openCategories;
                // State commands are read only here, right behind the opening brace. One that
                // follows a subshader or an inner category falls into the default case and is a
                // syntax error, as is one placed directly in the shader body.
                if (!ParseStateCommands())
                    return false;
                break;
            case kTokenSubShader:
                if (!ParseSubShader())
                    return false;
                break;
            case kTokenFallback:
                if (!ParseFallback())
                    return false;
                break;
            case kTokenDependency:
            {
                Consume();
                EngineString name;
                EngineString shaderName;
                if (!ExpectText(kTokenString, name) || !Expect('=') || !ExpectText(kTokenString, shaderName))
                    return false;
                // Entries are appended in text order, and a repeated name is kept as a second
                // entry.
                m_Shader.dependencies.emplace_back(std::move(name), std::move(shaderName));
                break;
            }
            case kTokenCustomEditor:
                Consume();
                if (!ExpectText(kTokenString, m_Shader.customEditor))
                    return false;
                break;
            default:
                return SyntaxError();
            }
        }
    }

    // Accepts "Fallback Off" or "Fallback" with a quoted shader name, which may be followed by a
    // comma and a number.
    bool ParseFallback()
    {
        Consume();
        if (Peek() == kTokenFalse)
        {
            Consume();
            m_Shader.fallbackOff = true;
            return true;
        }
        if (!ExpectText(kTokenString, m_Shader.fallbackName))
            return false;
        if (Peek() == ',')
        {
            Consume();
            // The number is checked for syntax and thrown away.
            float ignored = 0;
            return ExpectNumber(ignored);
        }
        return true;
    }

    // --- Properties

    bool ParseProperties()
    {
        // The closing brace is tested before each property, so an empty block is valid. At the end
        // of the text ParseProperty meets a token it can't use and fails, which ends the loop.
        Consume();
        if (!Expect('{') || !Enter(kScopeDepth))
            return false;
        while (Peek() != '}')
            if (!ParseProperty())
                return false;
        Consume();
        Leave(kScopeDepth);
        return true;
    }

    // Turns the six known names, and sRGB, into flag bits and keeps any other attribute as text
    // for later use. Names are compared without regard to case.
    void AddAttribute(ParserProperty& property, EngineString text)
    {
        // The position in this table is the bit number, so it has to stay in step with the flag
        // constants of ParserProperty. "Normal" is entry 3 and sets 1 << 3, which is 8.
        static const char* const kFlagNames[] = {
            "HideInInspector", "PerRendererData", "NoScaleOffset", "Normal", "HDR", "Gamma"};
        for (int bit = 0; bit < 6; ++bit)
        {
            if (StrICmp(text.c_str(), kFlagNames[bit]) == 0)
            {
                property.flags |= 1 << bit;
                return;
            }
        }
        // A second spelling for the gamma flag; it can't sit in the table because it shares a bit
        // with another entry.
        if (StrICmp(text.c_str(), "sRGB") == 0)
        {
            property.flags |= ParserProperty::kGamma;
            return;
        }
        property.attributes.push_back(std::move(text));
    }

    // "(" n "," n "," n ["," n] ")"; w is 1 when left out.
    bool ParseVectorLiteral(float (&values)[4])
    {
        // "(1, 0, 0)" gives 1, 0, 0, 1, and "(1, 0, 0, 0.5)" gives 1, 0, 0, 0.5. Components must
        // be literal numbers; [name] is not accepted here.
        if (!Expect('('))
            return false;
        for (int i = 0; i < 3; ++i)
        {
            if (i != 0 && !Expect(','))
                return false;
            if (!ExpectNumber(values[i]))
                return false;
        }
        values[3] = 1.0f;
        if (Peek() == ',')
        {
            Consume();
            if (!ExpectNumber(values[3]))
                return false;
        }
        return Expect(')');
    }

    // Reads any number of bracketed attributes, then name ("description", type) = default. The
    // property is built in a local and joins the shader only when complete, so a failure leaves no
    // partial entry in the list.
    bool ParseProperty()
    {
        ParserProperty property;
        while (Peek() == kTokenBracket)
            AddAttribute(property, TakeText());
        if (!ExpectText(kTokenIdentifier, property.name) || !Expect('(') ||
            !ExpectText(kTokenString, property.description) || !Expect(','))
            return false;
        // The type token is only peeked at here, because the texture case still needs its integer;
        // each case consumes it.
        switch (Peek())
        {
        case kTokenColor:
            Consume();
            property.type = ParserProperty::kColor;
            if (!Expect(')') || !Expect('=') || !ParseVectorLiteral(property.defaultValue))
                return false;
            break;
        case kTokenVector:
            Consume();
            property.type = ParserProperty::kVector;
            if (!Expect(')') || !Expect('=') || !ParseVectorLiteral(property.defaultValue))
                return false;
            break;
        case kTokenFloat:
            Consume();
            if (!Expect(')') || !Expect('='))
                return false;
            // The type word behind this token doesn't settle the type: a default that opens with a
            // parenthesis makes the property a vector, a bare number makes it a float.
            if (Peek() == '(')
            {
                property.type = ParserProperty::kVector;
                if (!ParseVectorLiteral(property.defaultValue))
                    return false;
            }
            else
            {
                property.type = ParserProperty::kFloat;
                if (!ExpectNumber(property.defaultValue[0]))
                    return false;
            }
            break;
        case kTokenRange:
            Consume();
            property.type = ParserProperty::kRange;
            // Element 0 holds the default in every numeric type, so the limits go to elements 1
            // and 2. "Range(0, 5)) = 2" stores 2, 0, 5. The second closing parenthesis ends the
            // property's own list.
            if (!Expect('(') || !ExpectNumber(property.defaultValue[1]) || !Expect(',') ||
                !ExpectNumber(property.defaultValue[2]) || !Expect(')') || !Expect(')') || !Expect('=') ||
                !ExpectNumber(property.defaultValue[0]))
                return false;
            break;
        case kTokenTextureDimension:
            property.type = ParserProperty::kTexture;
            // Must be read before Consume, after which the next Peek overwrites m_Value.
            property.textureDimension = m_Value.integer;
            Consume();
            if (!Expect(')') || !Expect('=') || !ExpectText(kTokenString, property.defaultTexture))
                return false;
            if (Peek() == '{' && !ParseTextureOptions())
                return false;
            break;
        default:
            return SyntaxError();
        }
        m_Shader.properties.push_back(std::move(property));
        return true;
    }

    // Reads the old block behind a texture default. None of it is stored: dimension and lightmap
    // mode words are skipped silently, while TexGen and matrices leave a warning and the parse
    // goes on.
    bool ParseTextureOptions()
    {
        Consume();
        for (;;)
        {
            switch (Peek())
            {
            case '}':
                Consume();
                return true;
            case kTokenTextureDimension:
            case kTokenLightmapMode:
                Consume();
                break;
            case kTokenTexGen:
                Consume();
                if (!Expect(kTokenTexGenMode))
                    return false;
                AddMessage("Fixed function TexGen used; it doesn't do anything now", true);
                break;
            case kTokenMatrix:
            {
                Consume();
                EngineString name;
                if (!ExpectText(kTokenBracket, name))
                    return false;
                AddMessage(FormatToEngineString("Fixed function texture matrix '%s' used; they don't do anything now",
                                                name.c_str()),
                           true);
                break;
            }
            default:
                return SyntaxError();
            }
        }
    }

    // --- Subshaders and passes

    static bool IsPassStart(const int token)
    {
        return token == kTokenPass || token == kTokenGrabPass || token == kTokenUsePass;
    }

    // Needs at least one pass. The state copy made here is the base that its passes copy in turn.
    bool ParseSubShader()
    {
        Consume();
        if (!Expect('{') || !Enter(kScopeDepth))
            return false;
        PushStateCopy();
        ParserSubShader* const subShader = NewWithLabel<ParserSubShader>(MemoryLabel::Shader);
        // Owned by the shader from the start, so a failed parse frees it.
        m_Shader.subShaders.push_back(subShader);
        // Each round reads state commands and then exactly one pass. The commands change the
        // subshader's own scope, so those between two passes affect the later passes but not the
        // ones already built.
        do
        {
            if (!ParseStateCommands())
                return false;
            // Also rejects state commands that follow the last pass, since the loop then expects
            // another pass and finds the closing brace.
            if (!IsPassStart(Peek()))
                return SyntaxError();
            if (!ParsePass(*subShader))
                return false;
        } while (Peek() != '}');
        Consume();
        // Taken when the subshader closes, so tags and LOD set between passes count as well as
        // those at the top.
        subShader->tags = Top().tags;
        subShader->lod = Top().lod;
        PopState();
        Leave(kScopeDepth);
        return true;
    }

    // Handles all three kinds of pass. UsePass is just a quoted name and takes nothing from the
    // surrounding state; GrabPass has its own block; an ordinary pass gets a state scope and
    // programs.
    bool ParsePass(ParserSubShader& subShader)
    {
        const int token = Peek();
        Consume();
        if (token == kTokenUsePass)
        {
            EngineString name;
            if (!ExpectText(kTokenString, name))
                return false;
            subShader.passes.push_back(NewWithLabel<ParserUsePass>(MemoryLabel::Shader, std::move(name)));
            return true;
        }
        if (token == kTokenGrabPass)
            return ParseGrabPass(subShader);

        if (!Expect('{') || !Enter(kScopeDepth))
            return false;
        PushStateCopy();
        // A program command read outside a pass also fills the slots. Emptying them here limits
        // this pass to the programs in its own braces.
        ClearSlots();
        if (!ParseStateCommands())
            return false;
        int stages = 0;
        // Texture stages come after the state commands; a state command behind the first stage
        // meets the closing brace check and fails. The stages are counted but their contents are
        // not kept.
        while (Peek() == kTokenSetTexture)
        {
            if (!ParseSetTexture())
                return false;
            ++stages;
        }
        if (!Expect('}'))
            return false;
        // The pass scope closes here: its state moves into the pass.
        ParserPass* const pass = NewWithLabel<ParserPass>(MemoryLabel::Shader, std::move(Top()));
        // Ownership of the programs passes to the new pass. The slots must be nulled, otherwise
        // the next ClearSlots would delete programs the pass still holds.
        for (int slot = 0; slot < ParserPass::kProgramSlots; ++slot)
        {
            pass->programs[slot] = m_Slots[slot];
            m_Slots[slot] = nullptr;
        }
        pass->textureStageCount = stages;
        subShader.passes.push_back(pass);
        // The state on top was moved from above, so nothing may read it after that; this deletes
        // the emptied object.
        PopState();
        Leave(kScopeDepth);
        return true;
    }

    // Items may come in any order and may repeat; the last name and the last texture name win. An
    // empty block is valid. No state scope is opened, because the pass keeps only its tags and two
    // names.
    bool ParseGrabPass(ParserSubShader& subShader)
    {
        if (!Expect('{') || !Enter(kScopeDepth))
            return false;
        ParserGrabPass* const pass = NewWithLabel<ParserGrabPass>(MemoryLabel::Shader);
        // The subshader owns the pass from this point, so the early returns below need no cleanup.
        subShader.passes.push_back(pass);
        for (;;)
        {
            switch (Peek())
            {
            case '}':
                Consume();
                Leave(kScopeDepth);
                return true;
            case kTokenTags:
                if (!ParseTags(pass->tags))
                    return false;
                break;
            case kTokenName:
                Consume();
                if (!ExpectText(kTokenString, pass->name))
                    return false;
                // Pass names are stored in upper case here and in the Name state command, so both
                // kinds are held in the same form.
                ToUpperAsciiInPlace(pass->name);
                break;
            case kTokenString:
                pass->textureName = TakeText();
                break;
            default:
                return SyntaxError();
            }
        }
    }

    // Later values of one block win; tags the target already has keep theirs.
    bool ParseTags(TagMap& target)
    {
        // Collects the block into its own map first and merges it afterwards, which is what
        // separates the two rules above. With A=1 and A=2 in one block the map ends up with 2; if
        // the target already has A=3, the insert does nothing and 3 remains. A pass starts with a
        // copy of the subshader's tags, so those take precedence over its own.
        Consume();
        if (!Expect('{') || !Enter(kScopeDepth))
            return false;
        TagMap block;
        while (Peek() != '}')
        {
            const int token = Peek();
            if (token != kTokenIdentifier && token != kTokenString)
                return SyntaxError();
            const EngineString key = TakeText();
            EngineString value;
            // The value must be the same kind of token as the key: both quoted or both bare
            // identifiers. A mix is a syntax error.
            if (!Expect('=') || !ExpectText(token, value))
                return false;
            block[ShaderTagRegistry::GetOrCreate(key.c_str())] = ShaderTagRegistry::GetOrCreate(value.c_str());
        }
        Consume();
        Leave(kScopeDepth);
        // insert leaves an existing key alone; assigning by key here would let the later block
        // win.
        for (const std::pair<const int32_t, int32_t>& tag : block)
            target.insert(tag);
        return true;
    }

    // --- State commands

    static bool IsStateCommandStart(const int token)
    {
        // Must list the same tokens as the switch in ParseStateCommand. A command missing here
        // ends ParseStateCommands early, and its keyword then fails in the caller as an unexpected
        // token.
        switch (token)
        {
        case kTokenLOD:
        case kTokenName:
        case kTokenTags:
        case kTokenZTest:
        case kTokenZWrite:
        case kTokenCull:
        case kTokenAlphaToMask:
        case kTokenColorMask:
        case kTokenBlend:
        case kTokenBlendOp:
        case kTokenOffset:
        case kTokenStencil:
        case kTokenGpuProgramID:
        case kTokenProgram:
        case kTokenLighting:
        case kTokenColor:
        case kTokenMaterial:
        case kTokenSeparateSpecular:
        case kTokenColorMaterial:
        case kTokenAlphaTest:
        case kTokenFog:
        case kTokenBindChannels:
            return true;
        default:
            return false;
        }
    }

    // Reads zero or more commands and stops, without consuming, at the first token that doesn't
    // start one. The caller decides whether that token is valid.
    bool ParseStateCommands()
    {
        while (IsStateCommandStart(Peek()))
            if (!ParseStateCommand())
                return false;
        return true;
    }

    // Reads one command into the innermost scope. A repeated command overwrites the earlier value,
    // except for tags, which keep the first block's, and channel bindings, which are merged.
    bool ParseStateCommand()
    {
        // Stays valid for the whole call: no command opens or closes a state scope.
        ParserShaderState& state = Top();
        const int token = Peek();
        Consume();
        switch (token)
        {
        case kTokenLOD:
        {
            float lod = 0;
            if (!ExpectNumber(lod))
                return false;
            // The text gives a floating-point number while the state keeps an integer, so 200.7
            // becomes 200.
            state.lod = TruncateToInt(lod);
            return true;
        }
        case kTokenName:
            if (!ExpectText(kTokenString, state.name))
                return false;
            ToUpperAsciiInPlace(state.name);
            return true;
        case kTokenTags:
            return ParseTags(state.tags);
        case kTokenZTest:
            if (Peek() == kTokenTrue || Peek() == kTokenFalse)
            {
                // On stores 4, the same value SetDefaults gives zTest, and Off stores 0. [name]
                // goes through ParseWordValue below.
                state.zTest = LiteralValue(Peek() == kTokenTrue ? 4.0f : 0.0f);
                Consume();
                return true;
            }
            return ParseWordValue(kTokenCompareValue, state.zTest);
        case kTokenZWrite:
            return ParseOnOffValue(state.zWrite);
        case kTokenCull:
            return ParseOffOrWordValue(kTokenCullValue, state.cull);
        case kTokenAlphaToMask:
            return ParseOnOffValue(state.alphaToMask);
        case kTokenColorMask:
            return ParseOffOrWordValue(kTokenColorMaskValue, state.colorMask);
        case kTokenBlend:
            return ParseBlend(state);
        case kTokenBlendOp:
            if (!ParseWordValue(kTokenBlendOpValue, state.blendOp))
                return false;
            // One operation applies to colour and alpha alike. Copying it before looking for the
            // comma also replaces an alpha operation inherited from an outer scope.
            state.blendOpAlpha = state.blendOp;
            if (Peek() == ',')
            {
                Consume();
                return ParseWordValue(kTokenBlendOpValue, state.blendOpAlpha);
            }
            return true;
        case kTokenOffset:
            return ParseValue(state.offsetFactor) && Expect(',') && ParseValue(state.offsetUnits);
        case kTokenStencil:
            return ParseStencil(state);
        case kTokenGpuProgramID:
        {
            float id = 0;
            if (!ExpectNumber(id))
                return false;
            state.gpuProgramID = TruncateToInt(id);
            return true;
        }
        case kTokenProgram:
            // The result goes to m_Slots and not to the state, so programs are not inherited
            // through state copies.
            return ParseProgram();
        case kTokenLighting:
            return ParseOnOff(state.lighting);
        case kTokenColor:
            return ParseColor();
        case kTokenMaterial:
            return ParseMaterial();
        case kTokenSeparateSpecular:
            return ParseOnOff(state.separateSpecular);
        case kTokenColorMaterial:
            return ExpectInteger(kTokenColorMaterialValue, state.colorMaterial);
        case kTokenAlphaTest:
            return ParseAlphaTest(state);
        case kTokenFog:
            return ParseFog(state);
        case kTokenBindChannels:
            return ParseBindChannels(state);
        default:
            return SyntaxError();
        }
    }

    // Takes Off, two factors, or two factors, a comma and two more for alpha. With "Blend A B" all
    // four fields are written as A, B, A, B; with "Blend A B, C D" they become A, B, C, D.
    bool ParseBlend(ParserShaderState& state)
    {
        if (Peek() == kTokenFalse)
        {
            Consume();
            // The same factors that SetDefaults uses, for colour and alpha.
            state.srcBlend = state.srcBlendAlpha = LiteralValue(1.0f);
            state.dstBlend = state.dstBlendAlpha = LiteralValue(0.0f);
            return true;
        }
        if (!ParseWordValue(kTokenBlendFactorValue, state.srcBlend) ||
            !ParseWordValue(kTokenBlendFactorValue, state.dstBlend))
            return false;
        // Has to happen before the early return, or the alpha factors of an outer scope would
        // survive a two-factor Blend.
        state.srcBlendAlpha = state.srcBlend;
        state.dstBlendAlpha = state.dstBlend;
        if (Peek() != ',')
            return true;
        Consume();
        return ParseWordValue(kTokenBlendFactorValue, state.srcBlendAlpha) &&
               ParseWordValue(kTokenBlendFactorValue, state.dstBlendAlpha);
    }

    // Each entry changes only its own field, so what the block leaves out keeps the value
    // inherited from the outer scope or the defaults. An empty block is valid.
    bool ParseStencil(ParserShaderState& state)
    {
        if (!Expect('{'))
            return false;
        for (;;)
        {
            const int token = Peek();
            if (token == '}')
            {
                Consume();
                return true;
            }
            Consume();
            bool ok = false;
            switch (token)
            {
            // The reference and the masks are plain values, a number or [name], and are shared by
            // all three groups.
            case kTokenRef:
                ok = ParseValue(state.stencilRef);
                break;
            case kTokenReadMask:
                ok = ParseValue(state.stencilReadMask);
                break;
            case kTokenWriteMask:
                ok = ParseValue(state.stencilWriteMask);
                break;
            case kTokenComp:
                // Commands without a suffix write group 0, the Front ones group 1 and the Back
                // ones group 2. Nothing is copied between groups here, so setting group 0 leaves 1
                // and 2 as they were.
                ok = ParseWordValue(kTokenCompareValue, state.stencil[0].compare);
                break;
            case kTokenCompFront:
                ok = ParseWordValue(kTokenCompareValue, state.stencil[1].compare);
                break;
            case kTokenCompBack:
                ok = ParseWordValue(kTokenCompareValue, state.stencil[2].compare);
                break;
            case kTokenStencilPass:
                ok = ParseWordValue(kTokenStencilOpValue, state.stencil[0].pass);
                break;
            case kTokenStencilFail:
                ok = ParseWordValue(kTokenStencilOpValue, state.stencil[0].fail);
                break;
            case kTokenStencilZFail:
                ok = ParseWordValue(kTokenStencilOpValue, state.stencil[0].zFail);
                break;
            case kTokenStencilPassFront:
                ok = ParseWordValue(kTokenStencilOpValue, state.stencil[1].pass);
                break;
            case kTokenStencilFailFront:
                ok = ParseWordValue(kTokenStencilOpValue, state.stencil[1].fail);
                break;
            case kTokenStencilZFailFront:
                ok = ParseWordValue(kTokenStencilOpValue, state.stencil[1].zFail);
                break;
            case kTokenStencilPassBack:
                ok = ParseWordValue(kTokenStencilOpValue, state.stencil[2].pass);
                break;
            case kTokenStencilFailBack:
                ok = ParseWordValue(kTokenStencilOpValue, state.stencil[2].fail);
                break;
            case kTokenStencilZFailBack:
                ok = ParseWordValue(kTokenStencilOpValue, state.stencil[2].zFail);
                break;
            default:
                return SyntaxError();
            }
            if (!ok)
                return false;
        }
    }

    // Checks the syntax of the fixed-function material block and keeps none of it.
    bool ParseMaterial()
    {
        if (!Expect('{'))
            return false;
        for (;;)
        {
            switch (Peek())
            {
            case '}':
                Consume();
                return true;
            case kTokenAmbient:
            case kTokenDiffuse:
            case kTokenSpecular:
            case kTokenEmission:
                Consume();
                if (!ParseColor())
                    return false;
                break;
            case kTokenShininess:
            {
                Consume();
                StateValue ignored;
                if (!ParseValue(ignored))
                    return false;
                break;
            }
            default:
                return SyntaxError();
            }
        }
    }

    // Takes Off alone, or On or a compare word followed by a reference value. Off leaves the
    // stored reference unchanged.
    bool ParseAlphaTest(ParserShaderState& state)
    {
        const int token = Peek();
        if (token == kTokenFalse)
        {
            Consume();
            state.alphaTestFunc = 0;
            return true;
        }
        if (token == kTokenTrue)
        {
            Consume();
            state.alphaTestFunc = 4;
            return ParseValue(state.alphaTestRef);
        }
        StateValue function;
        if (!ParseWordValue(kTokenCompareValue, function))
            return false;
        // The function is kept as an integer, so the value goes through a temporary StateValue
        // first and only its number is stored.
        state.alphaTestFunc = TruncateToInt(function.value);
        return ParseValue(state.alphaTestRef);
    }

    // Only the mode is kept. Colour, density and range are read to check the syntax and to get
    // past them. Items may repeat or be left out.
    bool ParseFog(ParserShaderState& state)
    {
        if (!Expect('{'))
            return false;
        for (;;)
        {
            const int token = Peek();
            if (token == '}')
            {
                Consume();
                return true;
            }
            Consume();
            StateValue ignored;
            bool ok = false;
            switch (token)
            {
            case kTokenColor:
                ok = ParseColor();
                break;
            case kTokenMode:
                ok = ExpectInteger(kTokenFogModeValue, state.fogMode);
                break;
            case kTokenDensity:
                ok = ParseValue(ignored);
                break;
            case kTokenRange:
                ok = ParseValue(ignored) && Expect(',') && ParseValue(ignored);
                break;
            default:
                return SyntaxError();
            }
            if (!ok)
                return false;
        }
    }

    // Reads the Bind lines into a separate block and merges it once the closing brace is seen, so
    // a block that fails leaves the state's bindings unchanged.
    bool ParseBindChannels(ParserShaderState& state)
    {
        if (!Expect('{'))
            return false;
        ParserChannelBindings block;
        bool any = false;
        while (Peek() == kTokenBind)
        {
            Consume();
            EngineString source;
            int32_t target = 0;
            if (!ExpectText(kTokenString, source) || !Expect(',') || !ExpectInteger(kTokenChannel, target))
                return false;
            // Validation is on here, so a pair that ValidateChannelBinding turns down is left out
            // of the block and the parse continues. It still counts as a line for the check below.
            BindChannel(block, FindSourceChannel(source.c_str()), target, true, &m_Messages);
            any = true;
        }
        // An empty block is an error. When there were Bind lines, Expect has already reported the
        // missing brace, so only the empty case reports here.
        if (!any || !Expect('}'))
            return any ? false : SyntaxError();
        // Targets the block doesn't mention keep the source they inherited.
        MergeChannelBindings(state.channelBindings, block);
        return true;
    }

    // --- Fixed-function texture stages

    bool ParseSetTexture()
    {
        // The texture name and every setting are dropped; ParsePass only counts the stage.
        Consume();
        if (!Expect(kTokenBracket))
            return false;
        // The braces are optional: a stage may consist of the texture name alone.
        if (Peek() != '{')
            return true;
        Consume();
        for (;;)
        {
            switch (Peek())
            {
            case '}':
                Consume();
                return true;
            case kTokenConstantColor:
                Consume();
                if (!ParseColor())
                    return false;
                break;
            case kTokenCombine:
                Consume();
                if (!ParseCombiner())
                    return false;
                // A second combiner may follow the comma; it has the same syntax as the first.
                if (Peek() == ',')
                {
                    Consume();
                    if (!ParseCombiner())
                        return false;
                }
                break;
            case kTokenMatrix:
            {
                Consume();
                EngineString name;
                if (!ExpectText(kTokenBracket, name))
                    return false;
                // One matrix name is accepted without the warning. The texture options of a
                // property make no such exception.
                if (name != "deroz_LightmapMatrix")
                    AddMessage(FormatToEngineString(
                                   "Fixed function texture matrix '%s' used; they don't do anything now", name.c_str()),
                               true);
                break;
            }
            default:
                return SyntaxError();
            }
        }
    }

    // A source is a source word, or "one - " in front of one. The prefix has to be checked first
    // because its minus sign would otherwise look like a combiner operator.
    bool ParseCombineSource()
    {
        if (Peek() == kTokenOne)
        {
            Consume();
            return Expect('-') && Expect(kTokenCombineSource);
        }
        return Expect(kTokenCombineSource);
    }

    // Reads one source and, depending on the token behind it, an operator with its further
    // sources. Operators that are no longer supported are still read in full and only warned
    // about, so older texts go on parsing.
    bool ParseCombiner()
    {
        if (!ParseCombineSource())
            return false;
        // One token is enough to choose. In "a * b +- c" the '*' leads here, '+' follows b, and
        // the '-' after it is what brings the warning; "a * b + c" takes the same path silently.
        switch (Peek())
        {
        case '*':
            Consume();
            if (!ParseCombineSource())
                return false;
            if (Peek() == '+')
            {
                Consume();
                if (Peek() == '-')
                {
                    Consume();
                    AddMessage("Support for SetTexture combiner *+- has been removed", true);
                }
                if (!ParseCombineSource())
                    return false;
            }
            else if (Peek() == '-')
            {
                Consume();
                AddMessage("Support for SetTexture combiner *- has been removed", true);
                if (!ParseCombineSource())
                    return false;
            }
            break;
        case '+':
            Consume();
            if (Peek() == '-')
            {
                Consume();
                AddMessage("Support for SetTexture combiner +- has been removed", true);
            }
            if (!ParseCombineSource())
                return false;
            break;
        case '-':
            Consume();
            if (!ParseCombineSource())
                return false;
            break;
        case kTokenDot3:
            Consume();
            AddMessage("Support for SetTexture combiner dot3 has been removed", true);
            if (!ParseCombineSource())
                return false;
            break;
        case kTokenDot3RGBA:
            Consume();
            AddMessage("Support for SetTexture combiner dot3rgba has been removed", true);
            if (!ParseCombineSource())
                return false;
            break;
        case kTokenLerp:
            Consume();
            // The factor in parentheses must be a plain source word; the "one -" form is accepted
            // only for the sources on either side.
            if (!Expect('(') || !Expect(kTokenCombineSource) || !Expect(')') || !ParseCombineSource())
                return false;
            break;
        // A source without an operator is a complete combiner, so an unknown token is left for the
        // caller to judge.
        default:
            break;
        }
        if (Peek() == kTokenDouble || Peek() == kTokenQuad)
            Consume();
        return true;
    }

    // --- Programs

    bool ParseProgram()
    {
        // Reads the kind and a block of subprograms and puts the result in the slot for that kind.
        // Until then the program belongs to this method alone, which is why each failing return
        // deletes it first.
        EngineString kind;
        if (!ExpectText(kTokenString, kind) || !Expect('{') || !Enter(kScopeDepth))
            return false;
        ParserProgram* program = NewWithLabel<ParserProgram>(MemoryLabel::Shader);
        while (Peek() == kTokenSubProgram)
        {
            if (!ParseSubProgram(*program))
            {
                DeleteWithLabel(program, MemoryLabel::Shader);
                return false;
            }
        }
        if (!Expect('}'))
        {
            DeleteWithLabel(program, MemoryLabel::Shader);
            return false;
        }
        Leave(kScopeDepth);
        // The position is the slot number, so "fp" goes to slot 2. Entry 0 has no name and the
        // search starts at 1, which leaves slot 0 free to mean "not found".
        static const char* const kKinds[ParserPass::kProgramSlots] = {nullptr, "vp", "fp", "gp", "hp", "dp"};
        int slot = 0;
        for (int i = 1; i < ParserPass::kProgramSlots; ++i)
            if (kind == kKinds[i])
                slot = i;
        // An unknown kind is an error message but not a parse failure. Its block has been read to
        // the end, so parsing can go on behind it.
        if (slot == 0)
        {
            AddMessage("Shader program had errors", false);
            DeleteWithLabel(program, MemoryLabel::Shader);
            return true;
        }
        // The later program of a kind replaces the earlier one, with an error message. Deleting
        // the old one first is needed because the slot is its only owner.
        if (m_Slots[slot] != nullptr)
        {
            AddMessage(FormatToEngineString("Shader program of type '%s' already exists", kind.c_str()), false);
            DeleteWithLabel(m_Slots[slot], MemoryLabel::Shader);
        }
        m_Slots[slot] = program;
        return true;
    }

    // The quoted platform name is optional; without it the subprogram is kept for every renderer.
    bool ParseSubProgram(ParserProgram& program)
    {
        Consume();
        bool skip = false;
        if (Peek() == kTokenString)
        {
            const EngineString platform = TakeText();
            skip = SkipSubProgramForRenderer(m_Renderer, platform.c_str());
        }
        if (!Expect('{') || !Enter(kScopeDepth))
            return false;
        ParserSubProgram* const record = NewWithLabel<ParserSubProgram>(MemoryLabel::Shader);
        if (!ParseSubProgramStatements(*record))
        {
            DeleteWithLabel(record, MemoryLabel::Shader);
            return false;
        }
        Leave(kScopeDepth);
        // A subprogram for another renderer is parsed in full before it is dropped. That moves the
        // scanner past it, but it also means its syntax errors still fail the parse and its
        // keywords are still registered.
        if (skip)
            DeleteWithLabel(record, MemoryLabel::Shader);
        else
            program.AddSubProgram(record);
        return true;
    }

    // Number then [name]: the parameter index and name.
    bool ParseIndexAndName(int32_t& index, EngineString& name)
    {
        float number = 0;
        if (!ExpectNumber(number) || !ExpectText(kTokenBracket, name))
            return false;
        index = TruncateToInt(number);
        return true;
    }

    // Leaves the caller's count as it was when no number follows, so the caller sets the default
    // first. No statement starts with a number, so one found here can only be the count. It always
    // returns true, to fit into a chain of conditions.
    bool ParseOptionalCount(int32_t& count)
    {
        if (Peek() != kTokenNumber)
            return true;
        count = TruncateToInt(m_Value.number);
        Consume();
        return true;
    }

    // The same count, but leaving it out is a syntax error.
    bool ParseRequiredCount(int32_t& count)
    {
        if (Peek() != kTokenNumber)
            return SyntaxError();
        return ParseOptionalCount(count);
    }

    // Reads statements up to the closing brace in any order. The caller owns the record and
    // deletes it if this fails.
    bool ParseSubProgramStatements(ParserSubProgram& record)
    {
        for (;;)
        {
            const int token = Peek();
            if (token == '}')
            {
                Consume();
                return true;
            }
            if (token == kTokenString)
            {
                // Straight from the token text: the code can be long.
                const uint8_t* const code = reinterpret_cast<const uint8_t*>(m_Value.text);
                // Copied before Consume, which releases the text. assign replaces the contents, so
                // the last string of a subprogram is its code.
                if (code != nullptr)
                    record.code.assign(code, code + m_Value.length);
                else
                    record.code.clear();
                Consume();
                continue;
            }
            Consume();
            // Declared inside the loop so that no index, count or name carries over from one
            // statement to the next.
            int32_t index = 0;
            int32_t count = 0;
            EngineString name;
            switch (token)
            {
            case kTokenGpuProgramIndex:
            {
                float number = 0;
                if (!ExpectNumber(number))
                    return false;
                record.blobIndex = TruncateToInt(number);
                break;
            }
            case kTokenBind:
            {
                int32_t target = 0;
                if (!ExpectText(kTokenString, name) || !ExpectInteger(kTokenChannel, target))
                    return false;
                // Unlike BindChannels, this binds without validation and without messages.
                BindChannel(record.channels, FindSourceChannel(name.c_str()), target, false, nullptr);
                break;
            }
            case kTokenFloat:
                if (!ParseIndexAndName(index, name))
                    return false;
                record.AddVectorParameter(0, index, 1, name);
                break;
            case kTokenVector:
                // The default when the statement gives no count: "Vector 3 [x]" records 4 and
                // "Vector 3 [x] 2" records 2.
                count = 4;
                if (!ParseIndexAndName(index, name) || !ParseOptionalCount(count))
                    return false;
                record.AddVectorParameter(0, index, count, name);
                break;
            case kTokenScalarInt:
            case kTokenScalarBool:
            case kTokenScalarHalf:
            case kTokenScalarShort:
                if (!ParseIndexAndName(index, name))
                    return false;
                record.AddVectorParameter(ScalarType(token), index, 1, name);
                break;
            case kTokenVectorInt:
            case kTokenVectorBool:
            case kTokenVectorHalf:
            case kTokenVectorShort:
                // The typed vectors have no default count, so it must be written out.
                if (!ParseIndexAndName(index, name) || !ParseRequiredCount(count))
                    return false;
                record.AddVectorParameter(ScalarType(token), index, count, name);
                break;
            case kTokenMatrix:
            case kTokenMatrixHalf:
                count = 4;
                if (!ParseIndexAndName(index, name) || !ParseOptionalCount(count))
                    return false;
                // Uses the same type numbers as the vector parameters: 0 for the plain form and 3
                // for half, as ScalarType gives it.
                record.AddMatrixParameter(token == kTokenMatrix ? 0 : 3, index, count, name);
                break;
            case kTokenSetTexture:
                if (!ParseTextureStatement(record))
                    return false;
                break;
            case kTokenKeywords:
                if (!ParseKeywords(record))
                    return false;
                break;
            case kTokenConstBuffer:
            case kTokenBindCB:
            {
                float number = 0;
                if (!ExpectText(kTokenString, name) || !ExpectNumber(number))
                    return false;
                // The number means something different for each of the two keywords: an argument
                // of the buffer itself in one case, and of its binding in the other.
                if (token == kTokenConstBuffer)
                    record.AddConstantBuffer(name, TruncateToInt(number));
                else
                    record.AddConstantBufferBinding(name, TruncateToInt(number));
                break;
            }
            case kTokenSetBuffer:
                if (!ParseIndexAndName(index, name))
                    return false;
                record.AddBufferParameter(name, index);
                break;
            default:
                return SyntaxError();
            }
        }
    }

    // Maps the scalar and the vector token of a type to one number. 0 is not returned: it is what
    // the callers pass directly for Float and Vector. The default covers the two short tokens, the
    // only others that reach this.
    static int32_t ScalarType(const int token)
    {
        switch (token)
        {
        case kTokenScalarInt:
        case kTokenVectorInt:
            return 1;
        case kTokenScalarBool:
        case kTokenVectorBool:
            return 2;
        case kTokenScalarHalf:
        case kTokenVectorHalf:
            return 3;
        default:
            return 4;
        }
    }

    // Accepts "[name] dimension", where the position is implied, and "index [name] dimension" with
    // an optional sampler number behind it.
    bool ParseTextureStatement(ParserSubProgram& record)
    {
        EngineString name;
        int32_t dimension = 0;
        if (Peek() == kTokenBracket)
        {
            name = TakeText();
            if (!ExpectInteger(kTokenTextureDimension, dimension))
                return false;
            // Without an index the parameter takes the next position in the record: with two
            // already there it gets index 2, and sampler 2 as well.
            const int32_t index = int32_t(record.textureParameters.size());
            record.AddTextureParameter(index, name, dimension, index);
            return true;
        }
        int32_t index = 0;
        if (!ParseIndexAndName(index, name) || !ExpectInteger(kTokenTextureDimension, dimension))
            return false;
        // The sampler equals the texture index unless a number follows: "1 [x] 2D" uses sampler 1
        // and "1 [x] 2D 0" uses sampler 0.
        int32_t sampler = index;
        ParseOptionalCount(sampler);
        record.AddTextureParameter(index, name, dimension, sampler);
        return true;
    }

    bool ParseKeywords(ParserSubProgram& record)
    {
        if (!Expect('{'))
            return false;
        // A second Keywords block replaces the first instead of adding to it. An empty block
        // leaves the set empty.
        record.keywords.reset();
        while (Peek() == kTokenString)
        {
            const EngineString keyword = TakeText();
            const int index = ShaderKeywordRegistry::GetOrCreate(keyword.c_str());
            // Guards the bit set: only indices from 0 to kMaxShaderKeywords - 1 have a bit, and a
            // keyword outside that range is not recorded.
            if (index >= 0 && index < kMaxShaderKeywords)
                record.keywords.set(size_t(index));
        }
        return Expect('}');
    }

    // Owned by ParseShaderText, which deletes it if the parse fails.
    ParserShader& m_Shader;
    ShaderMessageList& m_Messages;
    GfxDeviceRenderer m_Renderer;
    Scanner& m_Scanner;
    // Scope stack, owned here: the defaults at the bottom, then one copy for each open category,
    // subshader and pass.
    ParserList<ParserShaderState*> m_States;
    // Programs read but not yet given to a pass, indexed by kind and owned here. Slot 0 stays
    // null.
    ParserProgram* m_Slots[ParserPass::kProgramSlots] = {};
    // The pending token, or -1 when the next Peek has to ask the scanner.
    int m_Token = -1;
    // Value of the pending token. Its text belongs to the scanner and is valid until the token is
    // consumed.
    TokenValue m_Value;
    // Symbols currently counted against kMaxParseDepth; changed through Enter and Leave.
    int m_Depth = 0;
    // Once set to a failure it stays, which is how Fail knows that the error has been reported.
    int m_Result = kParseOK;
};

} // namespace

namespace ShaderLab
{
// --- Channel bindings

void BindChannel(ParserChannelBindings& bindings, const int32_t source, const int32_t target, const bool validate,
                 ShaderMessageList* const messages)
{
    // A rejected pair changes nothing at all, not even the set of used sources.
    if (validate && !ValidateChannelBinding(source, target, messages))
        return;
    // A target outside the table is not stored, but its source is still marked as used below.
    if (target >= 0 && target < GpuProgramRecord::kMaxVertexTargets)
    {
        bindings.sourceForTarget[target] = int8_t(source);
        bindings.boundTargets |= 1u << target;
    }
    // The mask keeps the shift count between 0 and 31; shifting a 32-bit value by more, or by a
    // negative number, is undefined.
    bindings.usedSources |= 1u << (uint32_t(source) & 31u);
}

// Copies only the targets bound in the source. If the destination has target 0 on source 0 and
// target 1 on source 1, and the block binds target 1 to source 3, target 0 keeps source 0 and
// target 1 gets 3.
void MergeChannelBindings(ParserChannelBindings& destination, const ParserChannelBindings& source)
{
    for (int target = 0; target < GpuProgramRecord::kMaxVertexTargets; ++target)
    {
        if ((source.boundTargets & (1u << target)) == 0)
            continue;
        const int8_t channel = source.sourceForTarget[target];
        destination.sourceForTarget[target] = channel;
        destination.boundTargets |= 1u << target;
        destination.usedSources |= 1u << (uint32_t(channel) & 31u);
    }
}

// Returns the position in the table as the channel number, so the order of the names matters. Case
// is ignored: "Tangent" gives 7. An unknown name gives -1.
int32_t FindSourceChannel(const char* const name)
{
    static const char* const kChannelNames[] = {"VERTEX",    "NORMAL",    "COLOR",     "TEXCOORD",
                                                "TEXCOORD1", "TEXCOORD2", "TEXCOORD3", "TANGENT"};
    for (int32_t i = 0; i < 8; ++i)
        if (StrICmp(name, kChannelNames[i]) == 0)
            return i;
    return -1;
}

// --- Parser objects

ParserShaderState::ParserShaderState()
{
    SetDefaults();
}

// Sets every field this parser writes to a state, so it can also reset an object that has been in
// use. These are the values a pass ends up with when no scope around it sets the command.
void ParserShaderState::SetDefaults()
{
    name.clear();
    zTest = LiteralValue(4);
    zWrite = LiteralValue(1);
    alphaTestFunc = 0;
    alphaTestRef = LiteralValue(0);
    cull = LiteralValue(2);
    offsetFactor = LiteralValue(0);
    offsetUnits = LiteralValue(0);
    lighting = false;
    alphaToMask = LiteralValue(0);
    srcBlend = LiteralValue(1);
    dstBlend = LiteralValue(0);
    srcBlendAlpha = LiteralValue(1);
    dstBlendAlpha = LiteralValue(0);
    blendOp = LiteralValue(0);
    blendOpAlpha = LiteralValue(0);
    colorMask = LiteralValue(15);
    separateSpecular = false;
    // All three groups start out equal, so a side the text doesn't mention behaves the same
    // whichever group is read.
    for (ParserStencilOps& group : stencil)
    {
        group.pass = group.fail = group.zFail = LiteralValue(0);
        group.compare = LiteralValue(8);
    }
    stencilReadMask = LiteralValue(255);
    stencilWriteMask = LiteralValue(255);
    stencilRef = LiteralValue(0);
    // -1 lets a reader tell that no Fog mode or GpuProgramID was given; both fields are
    // overwritten when the command appears.
    fogMode = -1;
    gpuProgramID = -1;
    colorMaterial = 0;
    channelBindings = ParserChannelBindings();
    // -1 marks a target without a source, matching what FindSourceChannel returns for no channel.
    // 0 would not do, since it is a real channel.
    for (int8_t& source : channelBindings.sourceForTarget)
        source = -1;
    tags.clear();
    lod = 0;
}

// Owns the subprograms handed over through AddSubProgram.
ParserProgram::~ParserProgram()
{
    for (ParserSubProgram* const record : subPrograms)
        DeleteWithLabel(record, MemoryLabel::Shader);
}

// Kinds the pass doesn't use are null. The others came from the parser's slots, which gave up
// ownership when the pass was built.
ParserPass::~ParserPass()
{
    for (ParserProgram* const program : programs)
        if (program != nullptr)
            DeleteWithLabel(program, MemoryLabel::Shader);
}

ParserSubShader::~ParserSubShader()
{
    // The list mixes ordinary, grab and use passes. Deleting them through the base pointer relies
    // on ParserBasePass having a virtual destructor.
    for (ParserBasePass* const pass : passes)
        DeleteWithLabel(pass, MemoryLabel::Shader);
}

// Deleting the shader frees the whole tree: subshaders, their passes, the programs and the
// subprograms.
ParserShader::~ParserShader()
{
    for (ParserSubShader* const subShader : subShaders)
        DeleteWithLabel(subShader, MemoryLabel::Shader);
}

// Returns null when the syntax is wrong or the nesting too deep, and otherwise a tree that the
// caller frees with DeleteParserShader. A tree can come back together with error messages, for
// example after a program of unknown kind, so callers that care must look at the messages too.
ParserShader* ParseShaderText(const char* text, size_t length, const GfxDeviceRenderer renderer,
                              ShaderMessageList& messages)
{
    // Held for the whole call, because the scanner and the current shader name are shared by all
    // parses. A second parse waits until this one is done.
    AutoLock lock(GetParseMutex());
    // Skips a UTF-8 byte order mark. The length is tested first, so a shorter text is never read
    // past its end; a text that is only the mark becomes empty and fails as a syntax error.
    if (length > 2 && static_cast<uint8_t>(text[0]) == 0xEF && static_cast<uint8_t>(text[1]) == 0xBB &&
        static_cast<uint8_t>(text[2]) == 0xBF)
    {
        text += 3;
        length -= 3;
    }
    // Forgets the name left by the previous parse, since this one has none until ParseShader reads
    // it.
    SetCurrentShaderName(EngineString());
    ParserShader* shader = NewWithLabel<ParserShader>(MemoryLabel::Shader);
    int result = kParseOK;
    {
        // The scopes below fix the order of teardown: the parser gives back its last token text,
        // then the scanner ends, and only then does the allocator behind them go away. Moving the
        // parser out of its inner block would release text after End.
        StackAllocator strings(kTempStringBytes, MemoryLabel::Shader, "ALLOC_TEMP_STRINGS");
        Scanner& scanner = GetProcessScanner();
        scanner.Begin(text, length, &strings, &messages);
        {
            ShaderTextParser parser(*shader, messages, renderer, scanner);
            result = parser.Run();
        }
        scanner.End();
    }
    // The failed parse may have attached subshaders, passes and properties already; deleting the
    // shader frees them with it.
    if (result != kParseOK)
    {
        DeleteWithLabel(shader, MemoryLabel::Shader);
        return nullptr;
    }
    return shader;
}

// Counterpart of ParseShaderText; its null result may be passed in as it is.
void DeleteParserShader(ParserShader* const shader)
{
    if (shader != nullptr)
        DeleteWithLabel(shader, MemoryLabel::Shader);
}
} // namespace ShaderLab
