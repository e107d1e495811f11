/*
 * Wraps single libxml2 nodes for the document model. A DOM node's _private field points to its
 * live wrapper, and Wrap reuses that wrapper unless a different class is requested. Child and
 * attribute wrapper lists are built lazily and reset or rebuilt after structural edits. Edits sit
 * between Notify(before) and Notify(after), which reach the owning document only while the tree
 * has an Owner. Name lookups accept a bare local name or prefix:local. Missing children and
 * attributes are created when doNodeAutoCreate is set, and a notFound error is thrown otherwise.
 */
#include "TXMLNode.h"

#include "EVariantError.h"
#include "EXMLDocError.h"
#include "FloatText.h"
#include "TXMLDocument.h"
#include "TXMLNodeList.h"
#include "TXMLTree.h"
#include "XMLValueConversion.h"

#include <libxml/tree.h>

namespace
{

QString text(const xmlChar *value)
{
    // A null libxml string gives a null QString.
    return value ? QString::fromUtf8(reinterpret_cast<const char *>(value)) : QString();
}

// Value of a node with children (attribute, entity reference...); entities are expanded.
QString contentOf(const xmlNode *node)
{
    // xmlNodeGetContent returns an allocated copy that must be freed after conversion.
    xmlChar *content = xmlNodeGetContent(node);
    const QString result = text(content);
    xmlFree(content);
    return result;
}

// Replaces an attribute's value with one literal text node.
void setAttrValue(xmlAttrPtr attr, const QByteArray &value)
{
    // The value becomes one literal text node, so markup characters in it are escaped on output
    // rather than parsed. Any entity references in the old value are freed along with its
    // children.
    xmlNodePtr t = xmlNewDocText(attr->doc, BAD_CAST value.constData());
    xmlFreeNodeList(attr->children);
    t->parent = reinterpret_cast<xmlNodePtr>(attr);
    attr->children = attr->last = t;
}

bool sameName(const xmlNode *node, const QByteArray &qualified)
{
    const char *local = reinterpret_cast<const char *>(node->name);
    // Example: a node with prefix "x" and local name "id" matches "x:id": the sizes are 4 = 1 + 1
    // + 2, the text starts with "x", ':' sits at index 1, and it ends with "id".
    if (node->ns && node->ns->prefix) {
        const QByteArray prefix(reinterpret_cast<const char *>(node->ns->prefix));
        return qualified.size() == prefix.size() + 1 + int(qstrlen(local)) &&
               qualified.startsWith(prefix) && qualified.at(prefix.size()) == ':' &&
               qualified.endsWith(local);
    }
    // An unprefixed node matches only its bare name.
    return qualified == local;
}

[[noreturn]] void notFound(const QString &name)
{
    throw EXMLDocError(QStringLiteral("Node \"%1\" not found").arg(name));
}

} // namespace

TXMLNode::~TXMLNode()
{
    // _private is cleared only while it still points here. A newer wrapper of another class may
    // already have taken it.
    if (FDOMNode && FDOMNode->_private == this)
        FDOMNode->_private = nullptr;
}

IXMLNode TXMLNode::Wrap(_xmlNode *dom, const IXMLNode &parent,
                        const std::shared_ptr<TXMLTree> &tree, const TXMLNodeClass *nodeClass)
{
    // Reuse requires the stored wrapper to be alive (lock succeeds) and, when a class is
    // requested, to have exactly that dynamic type. Otherwise a new wrapper takes over _private.
    if (auto *live = static_cast<TXMLNode *>(dom->_private)) {
        if (IXMLNode existing = live->weak_from_this().lock()) {
            if (!nodeClass || std::type_index(typeid(*existing)) == nodeClass->Type)
                return existing;
        }
    }
    IXMLNode node = nodeClass ? nodeClass->Create() : std::make_shared<TXMLNode>();
    node->FDOMNode = dom;
    node->FParent = parent;
    node->FTree = tree;
    dom->_private = node.get();
    // AfterConstruction runs only after the DOM node, parent and tree are set, so overrides can
    // use them.
    node->AfterConstruction();
    return node;
}

bool TXMLNode::Matches(const _xmlNode *dom, const QByteArray &name, const QString &namespaceURI)
{
    // Only elements and attributes have names to match.
    if (dom->type != XML_ELEMENT_NODE && dom->type != XML_ATTRIBUTE_NODE)
        return false;
    // An empty namespaceURI matches any namespace. A given one is compared without regard to case,
    // and an unqualified node then fails against it.
    if (!namespaceURI.isEmpty()) {
        const QString uri = dom->ns ? text(dom->ns->href) : QString();
        if (uri.compare(namespaceURI, Qt::CaseInsensitive) != 0)
            return false;
    }
    // The bare local name is accepted as well as the qualified name.
    return name == reinterpret_cast<const char *>(dom->name) || sameName(dom, name);
}

const TXMLNodeClass *TXMLNode::ChildClassFor(const _xmlNode *dom) const
{
    if (dom->type != XML_ELEMENT_NODE)
        return nullptr;
    // The first registered class that matches wins.
    for (const TNodeClassInfo &info : FChildClasses)
        if (Matches(dom, info.NodeName.toUtf8(), info.NamespaceURI))
            return &info.NodeClass;
    return nullptr;
}

IXMLNode TXMLNode::WrapChild(_xmlNode *dom)
{
    return Wrap(dom, shared_from_this(), FTree, ChildClassFor(dom));
}

std::vector<IXMLNode> &TXMLNode::ChildItems()
{
    if (!FChildItems)
        SyncChildItems();
    return *FChildItems;
}

void TXMLNode::SyncChildItems()
{
    // Live wrappers are reused (WrapChild), so rebuilding keeps every wrapper a caller holds.
    std::vector<IXMLNode> items;
    // Attribute children, which hold the value text, are never listed as children.
    if (FDOMNode->type != XML_ATTRIBUTE_NODE)
        for (xmlNodePtr child = FDOMNode->children; child; child = child->next)
            items.push_back(WrapChild(child));
    FChildItems = std::move(items);
}

std::vector<IXMLNode> &TXMLNode::AttributeItems()
{
    CheckElement();
    if (!FAttributeItems) {
        std::vector<IXMLNode> items;
        for (xmlAttrPtr a = FDOMNode->properties; a; a = a->next)
            items.push_back(Wrap(reinterpret_cast<xmlNodePtr>(a), nullptr, FTree, nullptr));
        FAttributeItems = std::move(items);
    }
    return *FAttributeItems;
}

IXMLNodeList TXMLNode::ChildNodes()
{
    return std::make_shared<TXMLNodeList>(shared_from_this(), false);
}

IXMLNodeList TXMLNode::AttributeNodes()
{
    CheckElement();
    return std::make_shared<TXMLNodeList>(shared_from_this(), true);
}

void TXMLNode::CheckElement() const
{
    if (FDOMNode->type != XML_ELEMENT_NODE)
        throw EXMLDocError(QStringLiteral("Attributes are not supported on this node type"));
}

bool TXMLNode::IsDocumentNode() const
{
    return FDOMNode->type == XML_DOCUMENT_NODE;
}

TXMLDocOptions TXMLNode::Options() const
{
    // Once the document is gone, the options copied at deactivation apply.
    return FTree->Owner ? FTree->Owner->Options() : FTree->DetachedOptions;
}

QString TXMLNode::IndentStr() const
{
    // Without an owner, the indent is two spaces.
    return FTree->Owner ? FTree->Owner->NodeIndentStr() : QStringLiteral("  ");
}

void TXMLNode::Notify(bool before, TNodeChange change)
{
    if (TXMLDocument *document = FTree->Owner)
        document->NodeChange(before, shared_from_this(), change);
}

QString TXMLNode::NodeName() const
{
    switch (FDOMNode->type) {
    case XML_ELEMENT_NODE:
    case XML_ATTRIBUTE_NODE:
        // Example: prefix "x" and local name "item" give "x:item".
        return Prefix().isEmpty() ? LocalName() : Prefix() + QLatin1Char(':') + LocalName();
    case XML_TEXT_NODE:
        return QStringLiteral("#text");
    case XML_CDATA_SECTION_NODE:
        return QStringLiteral("#cdata-section");
    case XML_COMMENT_NODE:
        return QStringLiteral("#comment");
    case XML_DOCUMENT_NODE:
        return QStringLiteral("#document");
    case XML_DOCUMENT_FRAG_NODE:
        return QStringLiteral("#document-fragment");
    default:
        // Other types use the DOM name, such as a processing instruction's target.
        return text(FDOMNode->name);
    }
}

QString TXMLNode::LocalName() const
{
    switch (FDOMNode->type) {
    case XML_ELEMENT_NODE:
    case XML_ATTRIBUTE_NODE:
        return text(FDOMNode->name);
    default:
        // For unnamed kinds the local name equals NodeName, for example "#text".
        return NodeName();
    }
}

QString TXMLNode::Prefix() const
{
    const bool named = FDOMNode->type == XML_ELEMENT_NODE || FDOMNode->type == XML_ATTRIBUTE_NODE;
    return named && FDOMNode->ns ? text(FDOMNode->ns->prefix) : QString();
}

QString TXMLNode::NamespaceURI() const
{
    const bool named = FDOMNode->type == XML_ELEMENT_NODE || FDOMNode->type == XML_ATTRIBUTE_NODE;
    return named && FDOMNode->ns ? text(FDOMNode->ns->href) : QString();
}

TNodeType TXMLNode::NodeType() const
{
    const int type = FDOMNode->type;
    // The libxml2 types 1 to 12 are cast directly. The DTD and HTML-document types are mapped by
    // name, and anything else becomes ntReserved.
    if (type >= 1 && type <= 12)
        return TNodeType(type);
    if (type == XML_DTD_NODE)
        return TNodeType::ntDocType;
    if (type == XML_HTML_DOCUMENT_NODE)
        return TNodeType::ntDocument;
    return TNodeType::ntReserved;
}

IXMLNode TXMLNode::ParentNode() const
{
    // Attributes have no parent here, and neither does a detached node.
    if (FDOMNode->type == XML_ATTRIBUTE_NODE || !FDOMNode->parent)
        return nullptr;
    // A parent remembered from WrapChild is reused; otherwise the DOM parent is wrapped without a
    // class.
    if (IXMLNode parent = FParent.lock())
        return parent;
    return Wrap(FDOMNode->parent, nullptr, FTree, nullptr);
}

bool TXMLNode::HasChildNodes() const
{
    return FDOMNode->type != XML_ATTRIBUTE_NODE && FDOMNode->children;
}

bool TXMLNode::IsTextElement() const
{
    const xmlNode *child = FDOMNode->children;
    return FDOMNode->type == XML_ELEMENT_NODE && child && !child->next &&
           (child->type == XML_TEXT_NODE || child->type == XML_CDATA_SECTION_NODE);
}

TXMLDocument *TXMLNode::OwnerDocument() const
{
    return FTree->Owner;
}

_xmlNode *TXMLNode::SingleTextChild(bool createWhenEmpty)
{
    xmlNodePtr child = FDOMNode->children;
    // An empty element gets an empty text child so that Text and SetText work on it. The child
    // list is reset because the DOM children changed.
    if (!child && createWhenEmpty) {
        // The empty text node is no change of the document: no notification.
        child = xmlNewDocText(FDOMNode->doc, BAD_CAST "");
        xmlAddChild(FDOMNode, child);
        FChildItems.reset();
        return child;
    }
    // Otherwise the element must hold exactly one text or CDATA child, so mixed content or child
    // elements make this throw.
    if (child && !child->next &&
        (child->type == XML_TEXT_NODE || child->type == XML_CDATA_SECTION_NODE))
        return child;
    throw EXMLDocError(
        QStringLiteral("Element \"%1\" does not contain a single text node").arg(NodeName()));
}

QString TXMLNode::Text()
{
    switch (FDOMNode->type) {
    case XML_ELEMENT_NODE:
        // Reading an empty element's text adds an empty text child as a side effect.
        return text(SingleTextChild(true)->content);
    case XML_TEXT_NODE:
    case XML_CDATA_SECTION_NODE:
    case XML_COMMENT_NODE:
    case XML_PI_NODE:
        return text(FDOMNode->content);
    case XML_DOCUMENT_NODE:
        return QString();
    default:
        // Attributes and other kinds return their expanded content.
        return contentOf(FDOMNode);
    }
}

void TXMLNode::SetText(const QString &value)
{
    const QByteArray utf8 = value.toUtf8();
    switch (FDOMNode->type) {
    case XML_ELEMENT_NODE: {
        // The text child is fetched before notifying, so an element that cannot take text throws
        // without any notification.
        xmlNodePtr child = SingleTextChild(true);
        Notify(true, TNodeChange::ncUpdateValue);
        xmlNodeSetContent(child, BAD_CAST utf8.constData());
        Notify(false, TNodeChange::ncUpdateValue);
        return;
    }
    case XML_ATTRIBUTE_NODE: {
        // An attribute taken off its element belongs to no document: it just takes the
        // value.
        if (!FDOMNode->parent) {
            setAttrValue(reinterpret_cast<xmlAttrPtr>(FDOMNode), utf8);
            return;
        }
        // The element owning the attribute is the node that changes.
        const IXMLNode element = Wrap(FDOMNode->parent, nullptr, FTree, nullptr);
        element->Notify(true, TNodeChange::ncAddAttribute);
        setAttrValue(reinterpret_cast<xmlAttrPtr>(FDOMNode), utf8);
        element->Notify(false, TNodeChange::ncAddAttribute);
        return;
    }
    case XML_TEXT_NODE:
    case XML_CDATA_SECTION_NODE:
    case XML_COMMENT_NODE:
    case XML_PI_NODE: {
        // Text, comment and PI edits are reported on the parent. A detached node changes without
        // notification.
        const IXMLNode parent = ParentNode();
        if (parent)
            parent->Notify(true, TNodeChange::ncUpdateValue);
        xmlNodeSetContent(FDOMNode, BAD_CAST utf8.constData());
        if (parent)
            parent->Notify(false, TNodeChange::ncUpdateValue);
        return;
    }
    default:
        throw EXMLDocError(QStringLiteral("Cannot set the text of node \"%1\"").arg(NodeName()));
    }
}

std::optional<QString> TXMLNode::NodeValue()
{
    QString value = Text();
    // An empty text reads as no value.
    if (value.isEmpty())
        return std::nullopt;
    return value;
}

void TXMLNode::SetNodeValue(const TXMLValue &value)
{
    SetText(value.ToText());
}

IXMLNode TXMLNode::AddChild(const QString &tagName, int index)
{
    // Only elements and the document node take child elements, and the document node takes at most
    // one.
    if (FDOMNode->type != XML_ELEMENT_NODE && !IsDocumentNode())
        throw EXMLDocError(QStringLiteral("Cannot add an element to node \"%1\"").arg(NodeName()));
    if (IsDocumentNode() && xmlDocGetRootElement(reinterpret_cast<xmlDocPtr>(FDOMNode)))
        throw EXMLDocError(
            QStringLiteral("Only one top level element is allowed in an XML document"));
    const QByteArray name = tagName.toUtf8();
    const int colon = name.indexOf(':');
    // Without a prefix, the child inherits this element's namespace. At document level, it has
    // none.
    xmlNsPtr ns = IsDocumentNode() ? nullptr : FDOMNode->ns;
    QByteArray local = name;
    // A prefix bound in scope gives that namespace and the local part. An unbound prefix leaves no
    // namespace and keeps the whole name, so "x:item" becomes an element literally named "x:item".
    if (colon >= 0) {
        ns = IsDocumentNode()
                 ? nullptr
                 : xmlSearchNs(FDOMNode->doc, FDOMNode, BAD_CAST name.left(colon).constData());
        if (ns)
            local = name.mid(colon + 1);
    }
    xmlNodePtr element = xmlNewDocNode(FDOMNode->doc, ns, BAD_CAST local.constData(), nullptr);
    FTree->Track(element);
    return InsertNode(element, index);
}

IXMLNode TXMLNode::InsertNode(_xmlNode *node, int index)
{
    const int count = int(ChildItems().size());
    // Index -1 and index count both append; anything outside -1..count throws.
    if (index < -1 || index > count)
        throw EXMLDocError(QStringLiteral("List index out of bounds (%1)").arg(index));
    const bool indent = Options().testFlag(TXMLDocOption::doNodeAutoIndent);
    // In the after step the child list is rebuilt before notifying, so listeners already see the
    // new child.
    TXMLTree::InsertIndented(FDOMNode, node, index, IndentStr(), indent, [this](bool before) {
        if (!before)
            SyncChildItems();
        Notify(before, TNodeChange::ncInsertChild);
    });
    // WrapChild applies any registered child class to the new node.
    return WrapChild(node);
}

int TXMLNode::RemoveChild(int index)
{
    std::vector<IXMLNode> &items = ChildItems();
    if (index < 0 || index >= int(items.size()))
        throw EXMLDocError(QStringLiteral("List index out of bounds (%1)").arg(index));
    // The wrapper is held so it stays valid after its DOM node leaves the tree.
    const IXMLNode child = items[size_t(index)];
    Notify(true, TNodeChange::ncRemoveChild);
    FTree->Orphan(child->FDOMNode);
    SyncChildItems();
    Notify(false, TNodeChange::ncRemoveChild);
    return index;
}

IXMLNode TXMLNode::ChildElement(const QString &name)
{
    const QByteArray utf8 = name.toUtf8();
    // Names are looked up in this node's namespace. The document node has none, so any namespace
    // matches there.
    const QString ns = NamespaceURI();
    for (const IXMLNode &child : ChildItems())
        if (Matches(child->FDOMNode, utf8, ns))
            return child;
    bool create = Options().testFlag(TXMLDocOption::doNodeAutoCreate);
    // At document level, a child is created only while no root exists. With a different root
    // present, the lookup throws.
    if (IsDocumentNode())
        create = create && !xmlDocGetRootElement(reinterpret_cast<xmlDocPtr>(FDOMNode));
    if (!create)
        notFound(name);
    return AddChild(name);
}

_xmlNode *TXMLNode::FindAttr(const QString &name) const
{
    CheckElement();
    const QByteArray utf8 = name.toUtf8();
    // Attributes are found by exact name only, with no namespace check, so an unprefixed name
    // never matches a prefixed attribute.
    for (xmlAttrPtr a = FDOMNode->properties; a; a = a->next)
        if (sameName(reinterpret_cast<xmlNodePtr>(a), utf8))
            return reinterpret_cast<xmlNodePtr>(a);
    return nullptr;
}

IXMLNode TXMLNode::AttributeNode(const QString &name)
{
    const QByteArray utf8 = name.toUtf8();
    // An empty namespace matches any, so either the local or the qualified name finds the
    // attribute.
    for (const IXMLNode &attr : AttributeItems())
        if (Matches(attr->FDOMNode, utf8, QString()))
            return attr;
    if (!Options().testFlag(TXMLDocOption::doNodeAutoCreate))
        notFound(name);
    Notify(true, TNodeChange::ncAddAttribute);
    // A missing attribute is created with an empty value and no namespace, between notifications.
    // The wrapper list is rebuilt on next use.
    xmlAttrPtr attr = xmlNewNsProp(FDOMNode, nullptr, BAD_CAST utf8.constData(), BAD_CAST "");
    FAttributeItems.reset();
    Notify(false, TNodeChange::ncAddAttribute);
    return Wrap(reinterpret_cast<xmlNodePtr>(attr), nullptr, FTree, nullptr);
}

bool TXMLNode::HasChildElement(const QString &name) const
{
    const QByteArray utf8 = name.toUtf8();
    const QString ns = NamespaceURI();
    // The DOM is walked directly, so this never creates a child or wrapper.
    for (const xmlNode *child = FDOMNode->children; child; child = child->next)
        if (Matches(child, utf8, ns))
            return true;
    return false;
}

void TXMLNode::RemoveChildElements(const QString &name)
{
    const IXMLNodeList children = ChildNodes();
    // The loop runs until Delete returns a negative index, removing every matching child.
    while (children->Delete(name) >= 0) {
    }
}

bool TXMLNode::HasAttribute(const QString &name) const
{
    return FindAttr(name) != nullptr;
}

std::optional<QString> TXMLNode::GetAttribute(const QString &name) const
{
    // A present attribute returns its content even when that is empty. Only an absent one depends
    // on doAttrNull.
    if (const xmlNode *attr = FindAttr(name))
        return contentOf(attr);
    if (Options().testFlag(TXMLDocOption::doAttrNull))
        return std::nullopt;
    return QString();
}

void TXMLNode::SetAttribute(const QString &name, const TXMLValue &value)
{
    xmlNodePtr attr = FindAttr(name);
    // A null value removes the attribute. Both notifications are sent even when there was nothing
    // to remove.
    const TNodeChange change =
        value.IsNull() ? TNodeChange::ncRemoveAttribute : TNodeChange::ncAddAttribute;
    Notify(true, change);
    if (value.IsNull()) {
        if (attr)
            FTree->Orphan(attr);
    } else if (attr) {
        setAttrValue(reinterpret_cast<xmlAttrPtr>(attr), value.ToText().toUtf8());
    } else {
        const QByteArray utf8 = name.toUtf8();
        // A bound prefix makes a namespaced attribute; an unbound one keeps the whole name, colon
        // included, as the local name.
        const int colon = utf8.indexOf(':');
        xmlNsPtr ns =
            colon < 0 ? nullptr
                      : xmlSearchNs(FDOMNode->doc, FDOMNode, BAD_CAST utf8.left(colon).constData());
        const QByteArray local = ns ? utf8.mid(colon + 1) : utf8;
        xmlNewNsProp(FDOMNode, ns, BAD_CAST local.constData(),
                     BAD_CAST value.ToText().toUtf8().constData());
    }
    FAttributeItems.reset();
    Notify(false, change);
}

QString TXMLNode::XML() const
{
    // The document node serializes the whole tree; other nodes serialize only themselves.
    if (IsDocumentNode())
        return FTree->Serialize();
    return TXMLTree::SerializeNode(FDOMNode);
}

QString TXMLNode::GetChildText(const QString &name)
{
    // With doNodeAutoCreate, reading a missing child creates it, and the new element gets an empty
    // text child.
    return ChildElement(name)->Text();
}

void TXMLNode::SetChildText(const QString &name, const QString &value)
{
    ChildElement(name)->SetNodeValue(value);
}

QString TXMLNode::GetAttrText(const QString &name)
{
    // With doNodeAutoCreate, a missing attribute is created empty and notified before it is read.
    return AttributeNode(name)->Text();
}

void TXMLNode::SetAttrText(const QString &name, const QString &value)
{
    SetAttribute(name, value);
}

template <class Convert> auto TXMLNode::ConvertAttribute(const QString &name, Convert convert)
{
    // An empty or auto-created attribute reaches the converter as nullopt.
    const std::optional<QString> text = AttributeNode(name)->NodeValue();
    try {
        return convert(text);
    } catch (EVariantError &e) {
        // The conversion error gets the element name, attribute name and text attached, then the
        // same exception object is rethrown.
        e.SetSource(NodeName(), name, text.value_or(QString()));
        throw;
    }
}

int TXMLNode::GetAttrInteger(const QString &name)
{
    return ConvertAttribute(name, XMLTextToInteger);
}

qint64 TXMLNode::GetAttrInt64(const QString &name)
{
    return ConvertAttribute(name, XMLTextToInt64);
}

bool TXMLNode::GetAttrBoolean(const QString &name)
{
    return ConvertAttribute(name, XMLTextToBoolean);
}

float TXMLNode::GetAttrSingle(const QString &name)
{
    return ConvertAttribute(name, XMLTextToSingle);
}

void TXMLNode::SetAttrInteger(const QString &name, int value)
{
    SetAttribute(name, value);
}

void TXMLNode::SetAttrInt64(const QString &name, qint64 value)
{
    SetAttribute(name, value);
}

void TXMLNode::SetAttrBoolean(const QString &name, bool value)
{
    SetAttribute(name, value);
}

void TXMLNode::SetAttrSingle(const QString &name, double value)
{
    // A text that already reads as this value stays as the document has it, so that a value
    // nobody changed is never rewritten (nor rounded). A value single precision holds is
    // written as the single's float text; a finer one with every digit its double holds.
    const std::optional<QString> text = GetAttribute(name);
    // Without doAttrNull, an absent attribute reads as "" and is still passed to XMLTextReadsAs.
    if (text && XMLTextReadsAs(*text, value))
        return;
    SetAttribute(name, HoldsAsSingle(value) ? FloatToXMLText(static_cast<float>(value))
                                            : ExactDoubleToXMLText(value));
}

void TXMLNode::RegisterChildClass(const QString &tagName, const QString &ns,
                                  TXMLNodeClass nodeClass)
{
    // An empty namespace means this node's own namespace.
    const QString uri = ns.isEmpty() ? NamespaceURI() : ns;
    // Resetting the child list makes the next ChildItems call rewrap children with the new class.
    FChildItems.reset();
    for (TNodeClassInfo &info : FChildClasses) {
        if (info.NodeName == tagName && info.NamespaceURI == uri) {
            // Only the first matching entry is replaced.
            info.NodeClass = std::move(nodeClass);
            return;
        }
    }
    FChildClasses.push_back({tagName, uri, std::move(nodeClass)});
}
