// A parsed XML document for tests, through libxml2: XPath queries with the prefix "p" bound
// to the document's default namespace, so the SEPA messages can be checked element by
// element without restating their layout as text.
#pragma once

#include <libxml/parser.h>
#include <libxml/tree.h>
#include <libxml/xpath.h>
#include <libxml/xpathInternals.h>

#include <memory>
#include <stdexcept>
#include <string>
#include <vector>

namespace gem::test {

class XmlDokument {
  public:
    explicit XmlDokument(const std::string& text)
        : FDok(xmlReadMemory(text.data(), static_cast<int>(text.size()), "nachricht.xml",
                             nullptr, XML_PARSE_NONET | XML_PARSE_NOERROR | XML_PARSE_NOWARNING),
               xmlFreeDoc) {}

    bool Wohlgeformt() const { return FDok != nullptr; }

    std::string Namensraum() const {
        const xmlNode* wurzel = xmlDocGetRootElement(FDok.get());
        return wurzel && wurzel->ns ? reinterpret_cast<const char*>(wurzel->ns->href) : "";
    }

    // Text content of every node the expression selects, in document order.
    std::vector<std::string> Texte(const std::string& xpath) const {
        std::vector<std::string> texte;
        for (xmlNode* n : Knoten(xpath)) {
            xmlChar* inhalt = xmlNodeGetContent(n);
            texte.emplace_back(inhalt ? reinterpret_cast<const char*>(inhalt) : "");
            xmlFree(inhalt);
        }
        return texte;
    }
    std::string Text(const std::string& xpath) const {
        const auto t = Texte(xpath);
        return t.size() == 1 ? t[0] : "<" + std::to_string(t.size()) + " Treffer>";
    }
    std::size_t Anzahl(const std::string& xpath) const { return Knoten(xpath).size(); }
    // Names of the child elements of the one node selected, in order.
    std::vector<std::string> Kinder(const std::string& xpath) const {
        std::vector<std::string> namen;
        const auto k = Knoten(xpath);
        if (k.size() != 1) return {"<" + std::to_string(k.size()) + " Treffer>"};
        for (xmlNode* c = k[0]->children; c; c = c->next)
            if (c->type == XML_ELEMENT_NODE) namen.emplace_back(reinterpret_cast<const char*>(c->name));
        return namen;
    }

  private:
    std::vector<xmlNode*> Knoten(const std::string& xpath) const {
        if (!FDok) throw std::runtime_error("kein wohlgeformtes XML");
        std::unique_ptr<xmlXPathContext, decltype(&xmlXPathFreeContext)> ctx(
            xmlXPathNewContext(FDok.get()), xmlXPathFreeContext);
        const std::string ns = Namensraum();
        xmlXPathRegisterNs(ctx.get(), BAD_CAST "p", BAD_CAST ns.c_str());
        std::unique_ptr<xmlXPathObject, decltype(&xmlXPathFreeObject)> ergebnis(
            xmlXPathEvalExpression(BAD_CAST xpath.c_str(), ctx.get()), xmlXPathFreeObject);
        if (!ergebnis) throw std::runtime_error("ungültiger XPath-Ausdruck: " + xpath);
        std::vector<xmlNode*> knoten;
        if (ergebnis->nodesetval)
            for (int i = 0; i < ergebnis->nodesetval->nodeNr; ++i)
                knoten.push_back(ergebnis->nodesetval->nodeTab[i]);
        return knoten;
    }

    std::unique_ptr<xmlDoc, decltype(&xmlFreeDoc)> FDok;
};

}  // namespace gem::test
