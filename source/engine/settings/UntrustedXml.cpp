#include "UntrustedXml.h"
#include "ForbiddenCharacterReferences.h"

#include <expat.h>

#include <string>
#include <string_view>
#include <vector>

namespace
{
    /** Builds the tree from expat's callbacks, with a stack of the open elements instead
        of recursion. Each open element collects its children and is handed them when it
        closes, so a long list of siblings costs no more than a short one. */
    class TreeBuilder
    {
    public:
        /** 'textIsEscaped': the text went through ForbiddenCharacterReferences::escape. */
        TreeBuilder (XML_Parser p, bool textIsEscaped) : parser (p), escaped (textIsEscaped)
        {
            XML_SetUserData (parser, this);
            XML_SetElementHandler (parser, onStart, onEnd);
            XML_SetCharacterDataHandler (parser, onText);
            XML_SetCdataSectionHandler (parser, onCdataStart, onCdataEnd);
            // Stopped before any of its declarations is read: nothing can declare an entity.
            XML_SetStartDoctypeDeclHandler (parser, onDocumentType);
        }

        std::unique_ptr<juce::XmlElement> takeRoot()   { return std::move (root); }

    private:
        struct Open
        {
            std::unique_ptr<juce::XmlElement> element;
            std::vector<std::unique_ptr<juce::XmlElement>> children;
        };

        static TreeBuilder& of (void* userData)   { return *static_cast<TreeBuilder*> (userData); }

        /** Ends the parse, which then reports an error. */
        void refuse()
        {
            refused = true;
            XML_StopParser (parser, XML_FALSE);
        }

        static void XMLCALL onDocumentType (void* userData, const XML_Char*, const XML_Char*, const XML_Char*, int)
        {
            of (userData).refuse();
        }

        static void XMLCALL onStart (void* userData, const XML_Char* name, const XML_Char** attributes)
        {
            auto& self = of (userData);
            self.flushText();

            if ((int) self.open.size() >= UntrustedXml::maxDepth)
                return self.refuse();

            int numAttributes = 0;

            while (attributes[2 * numAttributes] != nullptr)
                ++numAttributes;

            if (numAttributes > UntrustedXml::maxAttributes)
                return self.refuse();

            auto element = std::make_unique<juce::XmlElement> (juce::String::fromUTF8 (name));

            for (int i = 0; i < numAttributes; ++i)
                element->setAttribute (juce::String::fromUTF8 (attributes[2 * i]), self.stringOf (attributes[2 * i + 1]));

            self.open.push_back ({ std::move (element), {} });
        }

        static void XMLCALL onEnd (void* userData, const XML_Char*)
        {
            auto& self = of (userData);

            // expat may still close an empty element that was refused as it opened.
            if (self.refused)
                return;

            self.flushText();

            auto closed = std::move (self.open.back());
            self.open.pop_back();

            for (auto child = closed.children.rbegin(); child != closed.children.rend(); ++child)
                closed.element->prependChildElement (child->release());

            if (self.open.empty())
                self.root = std::move (closed.element);
            else
                self.open.back().children.push_back (std::move (closed.element));
        }

        static void XMLCALL onText (void* userData, const XML_Char* text, int length)
        {
            of (userData).text.append (text, (size_t) length);
        }

        static void XMLCALL onCdataStart (void* userData)
        {
            auto& self = of (userData);
            self.flushText();
            self.inCdata = true;
        }

        static void XMLCALL onCdataEnd (void* userData)
        {
            auto& self = of (userData);
            self.flushText();
            self.inCdata = false;
        }

        /** The text read since the last markup becomes a text element, as JUCE's parser
            makes it: a CDATA section always, other text unless it is all whitespace. */
        void flushText()
        {
            const bool keep = inCdata || text.find_first_not_of (" \t\r\n") != std::string::npos;

            if (keep && ! open.empty())
                open.back().children.push_back (std::unique_ptr<juce::XmlElement> (
                    juce::XmlElement::createTextElement (stringOf (text))));

            text.clear();
        }

        /** An attribute value or a text as the document stated it. */
        juce::String stringOf (std::string_view utf8) const
        {
            if (! escaped)
                return juce::String::fromUTF8 (utf8.data(), (int) utf8.size());

            const auto unescaped = ForbiddenCharacterReferences::unescape (utf8);
            return juce::String::fromUTF8 (unescaped.data(), (int) unescaped.size());
        }

        XML_Parser parser;
        const bool escaped;
        std::vector<Open> open;
        std::unique_ptr<juce::XmlElement> root;
        std::string text;
        bool inCdata = false;
        bool refused = false;
    };
}

std::unique_ptr<juce::XmlElement> UntrustedXml::parse (const juce::String& text, References references)
{
    std::string_view document (text.toRawUTF8(), text.getNumBytesAsUTF8());
    std::string escaped;
    const bool isEscaped = references == References::juceWriter && ForbiddenCharacterReferences::escape (document, escaped);

    if (isEscaped)
        document = escaped;

    // The text is already decoded: it is given as UTF-8 whatever its declaration says.
    const auto parser = XML_ParserCreate ("UTF-8");

    if (parser == nullptr)
        return nullptr;

    TreeBuilder builder (parser, isEscaped);
    const auto status = XML_Parse (parser, document.data(), (int) document.size(), XML_TRUE);
    XML_ParserFree (parser);

    return status == XML_STATUS_OK ? builder.takeRoot() : nullptr;
}
